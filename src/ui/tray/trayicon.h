#pragma once
// The notification-area icon and its menu. It only says what the user asked for; the
// application decides what each request does.
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QMenu;

namespace mirel {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon& icon = QIcon(), QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a notification area; without one, minimising must not
    // hide the window, since nothing could bring it back.
    static bool available();

    void show();
    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_.get(); }
    // The menu's items, which the language component addresses by object name.
    // "Add from clipboard".
    QAction* btAdd() const { return btAdd_; }
    // "Start": writes the page.
    QAction* btStart1() const { return btStart1_; }
    // "Show": the window back.
    QAction* btShow() const { return btShow_; }
    // "Exit": ends the program.
    QAction* btExit() const { return btExit_; }

signals:
    void addFromClipboardRequested();
    void startRequested();
    void showRequested();  // the menu's Show, or a click other than the right button
    void exitRequested();

private slots:
    // A click on the icon (RxTrayIcon1) asks for the window.
    void RxTrayIcon1Click(QSystemTrayIcon::ActivationReason reason);

private:
    std::unique_ptr<QMenu> menu_;  // a tray menu has no parent widget
    QSystemTrayIcon* icon_;
    QAction* btAdd_;
    QAction* btStart1_;
    QAction* btShow_;
    QAction* btExit_;
};

}  // namespace mirel
