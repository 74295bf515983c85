#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "ui/tray/trayicon.h"

namespace mirel {
namespace {

TEST(Tray, MenuInItsOrderAndEachItemSaysWhatWasAsked) {
    TrayIcon tray;
    EXPECT_EQ(tray.icon()->toolTip(), "Right Mouse Click !");
    EXPECT_FALSE(tray.icon()->icon().isNull());
    QStringList items;
    for (QAction* a : tray.menu()->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"Add from clipboard", "Start", "Show", "-", "Exit"}));

    QStringList asked;
    QObject::connect(&tray, &TrayIcon::addFromClipboardRequested, [&] { asked << "add"; });
    QObject::connect(&tray, &TrayIcon::startRequested, [&] { asked << "start"; });
    QObject::connect(&tray, &TrayIcon::showRequested, [&] { asked << "show"; });
    QObject::connect(&tray, &TrayIcon::exitRequested, [&] { asked << "exit"; });
    for (const char* name : {"btAdd", "btStart1", "btShow", "btExit"})
        tray.menu()->findChild<QAction*>(name)->trigger();
    EXPECT_EQ(asked, (QStringList{"add", "start", "show", "exit"}));

    asked.clear();
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context,
                        QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick})
        emit tray.icon()->activated(reason);
    EXPECT_EQ(asked, (QStringList{"show", "show", "show"}))
        << "the right button only opens the menu";
}

}  // namespace
}  // namespace mirel
