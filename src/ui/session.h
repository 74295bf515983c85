#pragma once
// What the window holds between its show and its close besides the catalogue: the
// open settings file and the values read from it that no control shows.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/settings.h"

namespace mirel {

// The exchange-file dialogs keep their folder and file name between uses.
struct ExchangeDialogState {
    QString openFolder;
    QString saveFolder;
    QString openFileName;
    QString saveFileName = QStringLiteral("TextExport.tex");
};

struct WindowSession {
    // The open settings file; null before the window is first shown and after it closed.
    std::unique_ptr<Settings> settings;
    // The lines written into every page's head.
    std::vector<std::string> headLines;
    // The exchange folder, code-page text as stored.
    std::string savePath = "./";
    ExchangeDialogState exchange;
    // Set only by the tray's Exit: closing then ends the program.
    bool exitFlag = false;
    // Minimised into the tray: showing the window again is no new showing.
    bool inTray = false;
};

}  // namespace mirel
