#pragma once
// What the window holds between its show and its close besides the catalogue: the
// open settings file and the values read from it that no control shows. Each value has
// one writer: WindowStartUp opens the settings and reads the head lines at the show,
// WindowClose writes and releases them at the close; the exchange dialogs' places are
// the exchange commands' (start-up sets their folder to the stored one). The tray's
// state is WindowHooks' own.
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
    ExchangeDialogState exchange;
};

}  // namespace mirel
