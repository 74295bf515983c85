#pragma once
// The window's start-up: what its creation sets up, and the show handling that reads
// the settings, the style sheet and the catalogue into the window.
#include <set>
#include <string>

#include "ui/mainwidgets.h"

namespace mirel {

class CatalogueSwitch;
class ConfigPage;
class WindowLanguage;
class LinkViews;
class Prompter;
class StyleSheetCommands;
struct ExchangeDialogState;
class WindowSettings;

class WindowStartUp {
public:
    WindowStartUp(const MainWidgets& ui, WindowSettings& settings,
                  ExchangeDialogState& exchangeDialogs, ConfigPage& config, LinkViews& views,
                  CatalogueSwitch& catalogueSwitch, StyleSheetCommands& style,
                  WindowLanguage& windowLanguage, Prompter& prompter);

    // The window's show: settings, language, style sheet and catalogue read and shown.
    // Throws; runs at every showing of the window after it was hidden.
    void FormShow();

private:
    void applyCodePage();
    // A catalogue that an earlier session could not save waits in a rescue file.
    void reportRescues();
    void selectStoredSection();

    const MainWidgets& ui_;
    WindowSettings& settings_;
    ExchangeDialogState& exchangeDialogs_;
    ConfigPage& config_;
    LinkViews& views_;
    CatalogueSwitch& catalogueSwitch_;
    StyleSheetCommands& style_;
    WindowLanguage& windowLanguage_;
    Prompter& prompter_;
    std::set<std::string> toldRescues_;
    bool restoredSection_ = false;
};

}  // namespace mirel
