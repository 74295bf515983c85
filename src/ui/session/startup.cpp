#include "ui/session/startup.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include "catalogue/document.h"
#include "catalogue/rescue.h"
#include "page/stylesheet.h"
#include "platform/codepage/codepage.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/commands/exchangecommands.h"
#include "ui/commands/stylesheetcommands.h"
#include "ui/language/windowlanguage.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/session/catalogueswitch.h"
#include "ui/settings/configpage.h"
#include "ui/settings/placement.h"
#include "ui/settings/windowsettings.h"
#include "ui/uitext.h"
#include "ui/views/gridcolumns.h"
#include "ui/views/linkviews.h"
#include "ui/views/sectionlist.h"

namespace mirel {

WindowStartUp::WindowStartUp(const MainWidgets& ui, WindowSettings& settings,
                             ExchangeDialogState& exchangeDialogs, ConfigPage& config,
                             LinkViews& views, CatalogueSwitch& catalogueSwitch,
                             StyleSheetCommands& style, WindowLanguage& windowLanguage,
                             Prompter& prompter)
    : ui_(ui), settings_(settings), exchangeDialogs_(exchangeDialogs), config_(config),
      views_(views), catalogueSwitch_(catalogueSwitch), style_(style),
      windowLanguage_(windowLanguage), prompter_(prompter) {}

void WindowStartUp::applyCodePage() {
    try {
        settings_.file()->applyCodePage();
    } catch (...) {
        CodePage::setActive("windows-1251");
        throw;
    }
}

void WindowStartUp::FormShow() {
    const ConfigFields& f = ui_.config;
    // 1. The lists are set up anew (the head lines with the settings below).
    // 2. Language chooser.
    windowLanguage_.fillChooser();

    // 3. Settings, and the code page every stored byte is in.
    settings_.open();
    guarded(prompter_, [this] { applyCodePage(); });
    const MainSettings m = settings_.file()->readMain();

    // 4. The language file that the grid's captions are looked up in; no pass yet.
    const CodePage& cp = CodePage::active();
    windowLanguage_.useFile(cp.toFileName(m.language));

    // 5.-8. Catalogue file name, the Config page, the exchange folder and head lines.
    views_.document().setFileName(cp.toFileName(m.tex));
    config_.show(m);
    settings_.readHeadLines(cp.name());
    exchangeDialogs_.openFolder = exchangeDialogs_.saveFolder = pathToQ(cp.toFileName(m.savePath));

    // 9. Column widths.
    QTableView* grid = ui_.grid;
    const int width = grid->width();
    const int col1 = settings_.file()->readColWidth1(width);
    grid->setColumnWidth(0, col1);
    grid->setColumnWidth(1, settings_.file()->readColWidth2(width, col1));
    fitGridColumns(grid);

    // 10. Style sheet.
    style_.loadAtShow();

    // 11. Style sheet list.
    setComboFileNames(f.combocss, listStyleSheets(views_.document().folder()));

    // 12. Catalogue, at the section selected when the window last closed (once a run:
    // a later showing is a reload).
    views_.LoadMain();
    if (!restoredSection_) {
        restoredSection_ = true;
        selectStoredSection();
    }

    // 13.
    ui_.page->setCurrentWidget(ui_.tbLink);
    ui_.pg1->setCurrentWidget(ui_.tbGrid);

    // 14. Catalogue files of the program folder.
    std::vector<std::string> texFiles;
    collectFiles(views_.document().folder(), "*.tex", texFiles, false);
    for (std::string& file : texFiles) file = fileNameOf(file);
    setComboFileNames(f.tex, texFiles);
    catalogueSwitch_.markApplied();

    // 15. Language: the box's text, after the settings and the catalogue.
    windowLanguage_.useFile(qToPath(f.Lang->currentText()));
    windowLanguage_.TranslateWindow();

    // The keyboard starts in the section list.
    ui_.main->setFocus(Qt::OtherFocusReason);
    reportRescues();
}

void WindowStartUp::selectStoredSection() {
    const std::string name = WindowPlacement::storedSection(*settings_.file());
    if (name.empty()) return;
    const SectionNames& names = views_.document().sectionNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        if (i == 0) return;  // shown already
        views_.selectSection(static_cast<int>(i));
        views_.LoadRazdel(-1);
        return;
    }
}

void WindowStartUp::reportRescues() {
    // Said at the start of every run while they are there, once per run.
    const std::string catalogue = views_.document().filePath();
    const std::vector<std::string> rescues = rescueFiles(catalogue);
    if (rescues.empty() || !toldRescues_.insert(catalogue).second) return;
    QStringList kept;
    for (const std::string& r : rescues) kept << pathToQ(r);
    prompter_.message(msg(Msg::RescueNotice, pathToQ(catalogue), kept.join(QLatin1Char('\n')),
                          pathToQ(fileNameOf(catalogue))));
}

}  // namespace mirel
