#pragma once
// Links that reach the catalogue from outside the window's own editing commands: the
// browser's context-menu items (through the automation server), the clipboard, and
// the browser's start page.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace mirel {

class ConfigPage;
class Desktop;
struct EntryDialogs;
class LinkViews;
class PageCommands;
class Prompter;
class RegistryStore;

inline constexpr const char* kMenuExtAddKey =
    "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Add to &Tabrook";
inline constexpr const char* kMenuExtDelKey =
    "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Del from Tabrook";
inline constexpr const char* kStartPageKey = "\\SOFTWARE\\Microsoft\\Internet Explorer\\Main";

class BrowserCommands : public QObject {
    Q_OBJECT
public:
    // `writeHostManifests` writes the browsers' native-messaging manifests that are
    // missing (empty: none to write).
    BrowserCommands(std::string programFolder, QWidget& window, LinkViews& views,
                    PageCommands& page, const ConfigPage& config, const EntryDialogs& dialogs,
                    Prompter& prompter, Desktop& desktop, RegistryStore& registry,
                    std::function<void()> writeHostManifests, QObject* parent = nullptr);

    // The window's creation: the context-menu keys and the hosts' manifests, each
    // written only when missing. Errors are shown.
    void registerMenuExtensions();

    // The user picks a section in the add-to-section dialog; the link becomes that
    // section's last link and the catalogue file is written. Code-page text. False
    // when the user cancelled or chose no section. Throws.
    bool AddLink(const std::string& address, const std::string& title,
                 const std::string& description);
    // Every occurrence of the address (ASCII letters folded), each after the user
    // confirms it; then the page and the catalogue file are written. Returns how many
    // were deleted. Throws.
    int DelLink(const std::string& address);
    // The browser's start page = the page file as a file URL. Throws.
    void SetIEStartPage(const std::string& pagePath);

    // An AddLink or DelLink is under way (its dialog or a box is open).
    bool isBusy() const { return busy_; }

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    void FromClipClick();
    void mnSetStartClick();

private:
    bool addLink(const QString& address, const QString& title, const QString& description);

    std::string folder_;
    QWidget& window_;
    LinkViews& views_;
    PageCommands& page_;
    const ConfigPage& config_;
    const EntryDialogs& dialogs_;
    Prompter& prompter_;
    Desktop& desktop_;
    RegistryStore& registry_;
    std::function<void()> writeHostManifests_;
    bool busy_ = false;
};

}  // namespace mirel
