#pragma once
// Links that reach the catalogue from outside the window's own editing commands: the
// browser's context-menu items (through the automation server) and the clipboard.
// What the program leaves in the system for the browsers is BrowserHooks'.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace mirel {

struct MainWidgets;
class Desktop;
struct EntryDialogs;
class LinkViews;
class PageCommands;
class Prompter;

class BrowserCommands : public QObject {
    Q_OBJECT
public:
    BrowserCommands(QWidget& window, LinkViews& views, PageCommands& page,
                    const EntryDialogs& dialogs, Prompter& prompter, Desktop& desktop,
                    QObject* parent = nullptr);

    // The user picks a section in the add-to-section dialog; the link becomes that
    // section's last link and the catalogue file is written. Code-page text. False
    // when the user cancelled or chose no section. Throws.
    bool AddLink(const std::string& address, const std::string& title,
                 const std::string& description);
    // Every occurrence of the address (ASCII letters folded), each after the user
    // confirms it; then, when any was deleted, the page and the catalogue file are
    // written. Returns how many were deleted. Throws.
    int DelLink(const std::string& address);

    // An AddLink or DelLink is under way (its dialog or a box is open).
    bool isBusy() const { return busy_; }
    // The one who asked for the AddLink or DelLink under way has gone: its dialog or
    // box closes as cancelled, and nothing more of it is asked or done.
    void abandon();

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // "Add from clipboard": the add dialog for the address on the clipboard.
    void FromClipClick();

private:
    bool addLink(const QString& address, const QString& title, const QString& description);

    QWidget& window_;
    LinkViews& views_;
    PageCommands& page_;
    const EntryDialogs& dialogs_;
    Prompter& prompter_;
    Desktop& desktop_;
    bool busy_ = false;
    bool abandoned_ = false;
};

}  // namespace mirel
