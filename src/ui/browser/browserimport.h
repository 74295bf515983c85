#pragma once
// The Favorites page's "Import from browser": the bookmarks of a Firefox, Chromium or
// Google Chrome profile that the user chooses, merged into the catalogue.
#include <QObject>

class QWidget;

namespace mirel {

struct MainWidgets;
class LinkViews;
class Prompter;
class TLanguage;

class BrowserImportCommands : public QObject {
    Q_OBJECT
public:
    BrowserImportCommands(LinkViews& views, Prompter& prompter, const TLanguage& language,
                          QWidget& window, QObject* parent = nullptr);

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

public slots:
    // "Import from browser": merges a browser profile's bookmarks.
    void ImportBrowserClick();

private:
    LinkViews& views_;
    Prompter& prompter_;
    const TLanguage& language_;
    QWidget& window_;
};

}  // namespace mirel
