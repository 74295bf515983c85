#include "ui/windowhooks.h"

#include <QApplication>

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include "ui/session.h"

namespace mirel {

WindowHooks::WindowHooks(QWidget& window, WindowSession& session, QObject* parent)
    : QObject(parent), window_(window), session_(session) {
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
    session_.inTray = true;
    window_.hide();
}

void WindowHooks::ApplicationRestore() {
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_.show();
    session_.inTray = false;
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
    session_.exitFlag = true;
    window_.close();
}

}  // namespace mirel
