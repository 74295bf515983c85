#pragma once
// What the program leaves in the system for the browsers: the context-menu keys, the
// native-messaging hosts' manifests, and the browser's start page.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "exchange/startpage.h"

class QWidget;

namespace mirel {

struct MainWidgets;
class ConfigPage;
class Prompter;
class RegistryStore;

inline constexpr const char* kMenuExtAddKey =
    "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Add to &Tabrook";
inline constexpr const char* kMenuExtDelKey =
    "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Del from Tabrook";
inline constexpr const char* kStartPageKey = "\\SOFTWARE\\Microsoft\\Internet Explorer\\Main";

class BrowserHooks : public QObject {
    Q_OBJECT
public:
    // `writeHostManifests` writes the browsers' native-messaging manifests that are
    // missing (empty: none to write).
    BrowserHooks(std::string programFolder, const ConfigPage& config, Prompter& prompter,
                 RegistryStore& registry, std::function<void()> writeHostManifests,
                 QWidget* window = nullptr, QObject* parent = nullptr);

    // The window's creation: the context-menu keys and the hosts' manifests, each
    // written only when missing. Errors are shown.
    void registerMenuExtensions();
    // The browser's start page = the page file as a file URL. Throws.
    void SetIEStartPage(const std::string& pagePath);
    // Where the system's rules for the browsers are looked for (tests give their own).
    void setPolicyPlaces(BrowserPolicyPlaces places) { places_ = std::move(places); }

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // "Set as start page": the page file becomes the start page of the browser
    // profiles that the user ticks, and the old browser's start page.
    void mnSetStartClick();

private:
    std::string folder_;
    const ConfigPage& config_;
    Prompter& prompter_;
    RegistryStore& registry_;
    std::function<void()> writeHostManifests_;
    QWidget* window_;
    BrowserPolicyPlaces places_ = BrowserPolicyPlaces::system();
};

}  // namespace mirel
