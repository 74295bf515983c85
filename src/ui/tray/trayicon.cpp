#include "ui/tray/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

namespace mirel {

TrayIcon::TrayIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), icon_(new QSystemTrayIcon(this)) {
    setObjectName(QStringLiteral("RxTrayIcon1"));
    icon_->setObjectName(QStringLiteral("RxTrayIcon1"));
    menu_->setObjectName(QStringLiteral("TrayMenu"));
    auto add = [&](const char* name, const QString& caption) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    btAdd_ = add("btAdd", QStringLiteral("Add from clipboard"));
    btStart1_ = add("btStart1", QStringLiteral("Start"));
    btShow_ = add("btShow", QStringLiteral("Show"));
    menu_->addSeparator();
    btExit_ = add("btExit", QStringLiteral("Exit"));
    connect(btAdd_, &QAction::triggered, this, &TrayIcon::addFromClipboardRequested);
    connect(btStart1_, &QAction::triggered, this, &TrayIcon::startRequested);
    connect(btShow_, &QAction::triggered, this, &TrayIcon::showRequested);
    connect(btExit_, &QAction::triggered, this, &TrayIcon::exitRequested);

    icon_->setIcon(icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon)
                                 : icon);
    icon_->setToolTip(QStringLiteral("Right Mouse Click !"));
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::RxTrayIcon1Click);
}

TrayIcon::~TrayIcon() { icon_->setContextMenu(nullptr); }

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::show() { icon_->show(); }

void TrayIcon::RxTrayIcon1Click(QSystemTrayIcon::ActivationReason reason) {
    // The right button opens the menu; any other click brings the program back.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
        reason == QSystemTrayIcon::MiddleClick)
        emit showRequested();
}

}  // namespace mirel
