#pragma once
// The application's minimise and restore handling and what the tray's requests do to
// the window. With a tray, a minimised window is hidden and the tray brings it back;
// without one it is never hidden, since nothing could bring it back.
#include <QObject>
#include <functional>
#include <utility>

class QWidget;

namespace mirel {

class WindowHooks : public QObject {
    Q_OBJECT
public:
    explicit WindowHooks(QWidget& window, QObject* parent = nullptr);

    // The tray's "Exit" was chosen: closing then ends the program.
    bool exitRequested() const { return exitRequested_; }
    // The window comes back from the tray: that showing is no new one (nothing is
    // read again). Asked once per showing.
    bool returningFromTray() { return std::exchange(inTray_, false); }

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
    std::function<bool()> trayPresent_;
    bool inTray_ = false;
    bool exitRequested_ = false;
};

}  // namespace mirel
