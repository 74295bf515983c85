/*
 * Exports two C functions that are looked up by name at run time, so their names and parameters
 * must match the constants and pointer types in the header. Enumerations and flags cross as plain
 * ints and are converted back here.
 */
#include "app/windowentry.h"

#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QDBusConnection>

#include "app/program.h"
#include "automation/busreload.h"

extern "C" __attribute__((visibility("default"))) int mirel_run_window(
    int* argc, char** argv, int mode, const char* programFolder, const char* executable, int layout,
    int fromClipboard, int reloadBus) {
    return mirel::runProgram(*argc, argv, static_cast<mirel::StartMode>(mode), programFolder,
                             executable, static_cast<mirel::Layout>(layout), fromClipboard != 0,
                             reloadBus != 0);
}

extern "C" __attribute__((visibility("default"))) void mirel_reload_bus(int* argc, char** argv) {
    // Qt's D-Bus classes need an application object, so it is made before the session bus is
    // opened.
    QCoreApplication core(*argc, argv);
    QString why;
    if (!mirel::reloadBusConfiguration(QDBusConnection::sessionBus(), &why))
        std::fprintf(stderr, "mirel: %s\n", qPrintable(mirel::activationDelayedNotice(why)));
}
