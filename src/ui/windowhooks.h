#pragma once
// The application's minimise and restore handling and what the tray's requests do to
// the window. With a tray, a minimised window is hidden and the tray brings it back;
// without one it is never hidden, since nothing could bring it back.
#include <QObject>
#include <functional>

class QWidget;

namespace mirel {

struct WindowSession;

class WindowHooks : public QObject {
    Q_OBJECT
public:
    WindowHooks(QWidget& window, WindowSession& session, QObject* parent = nullptr);

    // Asked at every minimise whether a tray shows the icon at that moment: a tray
    // host may go away, or come, while the program runs.
    void setTrayPresent(std::function<bool()> present) { trayPresent_ = std::move(present); }

public slots:
    // Minimising: into the tray where there is one.
    void ApplicationMinimize();
    // Restoring: the window back from the tray or the taskbar.
    void ApplicationRestore();
    // The window restored, and the dialog or box that is open on it (a call from the
    // browser waits for it) in front of everything, where the user sees it.
    void bringModalToFront();
    // A click on the tray icon: the window back.
    void RxTrayIcon1Click();
    // The tray menu's "Show": the window back.
    void btShowClick();
    // The tray menu's "Exit": closing then ends the program.
    void btCloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget& window_;
    WindowSession& session_;
    std::function<bool()> trayPresent_;
};

}  // namespace mirel
