#pragma once
// "Fetch icons" in the window: each http and https host of the catalogue asked for
// its icon in the background, with a progress bar and Cancel in the status bar while
// the window stays in use; the icons found go into the program folder's icons/, for
// the page to show when its icons are on. Nothing is asked for but on this command.
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "ui/findwidgets.h"

namespace mirel {

struct MainWidgets;
class IconFetcher;
class LinkViews;
class Prompter;
class WindowSettings;

class IconCommands : public QObject {
    Q_OBJECT
public:
    IconCommands(std::string programFolder, LinkViews& views, Prompter& prompter,
                 WindowSettings& settings, const FindWidgets& widgets, QObject* parent = nullptr);
    ~IconCommands() override;

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

    bool running() const;

signals:
    // What the fetch did, for the status bar.
    void said(const QString& text);
    // Icons were written into icons/ (a version of them follows).
    void iconsKept();

public slots:
    // File menu: every host of the catalogue.
    void mnFetchIconsClick();
    // Stops the fetch under way; the icons found so far are kept.
    void btIconCancelClick();

private:
    void finished(bool cancelled);

    std::string folder_;
    LinkViews& views_;
    Prompter& prompter_;
    WindowSettings& settings_;
    FindWidgets w_;
    std::unique_ptr<IconFetcher> fetcher_;
};

}  // namespace mirel
