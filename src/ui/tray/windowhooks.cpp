#include "ui/tray/windowhooks.h"

#include <QApplication>

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace mirel {

WindowHooks::WindowHooks(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
    window_.installEventFilter(this);
}

bool WindowHooks::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &window_ && e->type() == QEvent::WindowStateChange && window_.isMinimized())
        // Hidden once the state change is over, not inside it.
        QMetaObject::invokeMethod(this, &WindowHooks::ApplicationMinimize, Qt::QueuedConnection);
    return false;
}

void WindowHooks::ApplicationMinimize() {
    if (!trayPresent_ || !trayPresent_() || !window_.isMinimized() || !window_.isVisible()) return;
    // Back from the tray is no new showing: nothing is read again then.
    inTray_ = true;
    window_.hide();
}

void WindowHooks::ApplicationRestore() {
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_.show();
    inTray_ = false;
    window_.raise();
    window_.activateWindow();
}

void WindowHooks::bringModalToFront() {
    ApplicationRestore();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->raise();
        modal->activateWindow();
    }
}

void WindowHooks::RxTrayIcon1Click() { ApplicationRestore(); }

void WindowHooks::btShowClick() { ApplicationRestore(); }

void WindowHooks::btCloseClick() {
    exitRequested_ = true;
    window_.close();
}

}  // namespace mirel
