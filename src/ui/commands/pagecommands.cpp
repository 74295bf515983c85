/*
 * Writes the catalogue as a page, and saves the settings together with the style sheet. Start
 * writes the page before it returns and passes a failure on to its caller, while StartCommand,
 * used by the menu, hands the work to job_ and handles the result in a callback. Both first take
 * back the focused view, then build their input with pageInput, and call reshowAfterStart whether
 * or not the write succeeded.
 */
#include "ui/commands/pagecommands.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "page/page.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/settings/configpage.h"
#include "ui/settings/windowsettings.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

PageCommands::PageCommands(std::string programFolder, LinkViews& views, const ConfigPage& config,
                           WindowSettings& settings, QPlainTextEdit* styleEditor,
                           Prompter& prompter, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), views_(views), config_(config),
      settings_(settings), styleEditor_(styleEditor), prompter_(prompter) {}

// The result points to css and to the head lines of settings_ instead of holding them, which is
// why the caller supplies the vector and must keep it while the input is read.
PageInput PageCommands::pageInput(std::vector<std::string>& css) const {
    css = editorLines(styleEditor_);
    PageInput in = pageInputFor(views_.document());
    in.headLines = &settings_.headLines();
    in.css = &css;
    config_.fillPageInput(in);
    if (config_.icons()) in.icons = std::make_shared<PageIcons>(iconFolder(folder_));
    return in;
}

void PageCommands::Start() {
    // The page shows what the user sees, typed text in the focused view included.
    views_.takeBackFocusedView();
    std::vector<std::string> css;
    const PageInput in = pageInput(css);
    try {
        writePage(in, config_.pagePath());
    } catch (const std::exception& e) {
        // The failure is signalled and the views are shown again before the rethrow, since nothing
        // after it would run.
        emit pageFailed(errorText(e.what()));
        views_.reshowAfterStart();
        throw;
    }
    emit pageWritten(pathToQ(config_.pagePath()));
    views_.reshowAfterStart();
}

void PageCommands::StartCommand() {
    views_.takeBackFocusedView();
    std::vector<std::string> css;
    const PageInput in = pageInput(css);
    const std::string path = config_.pagePath();
    // The path is captured by value, so the message names the file this job was given even if the
    // setting changes meanwhile.
    job_.write(in, path, [this, path](const std::exception_ptr& error) {
        guarded(prompter_, [this] { views_.reshowAfterStart(); });
        if (!error) {
            emit pageWritten(pathToQ(path));
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            emit pageFailed(errorText(e.what()));
        } catch (...) {
        }
        showError(prompter_, error);
    });
}

void PageCommands::btStartClick() {
    guarded(prompter_, [this] { StartCommand(); });
}

void PageCommands::SaveConfig() {
    // Before the settings were read the fields hold no stored values to save.
    if (!settings_.file()) return;
    settings_.file()->writeConfig(config_.values());
    const std::string css = resolveInFolder(folder_, config_.styleSheetName());
    // Checked before writeLines, so an exception from the check leaves the style sheet unwritten
    // and the editor still marked as modified.
    checkStyleSheetTarget(css, views_.document());
    writeLines(css, editorLines(styleEditor_));
    styleEditor_->document()->setModified(false);
}

void PageCommands::btSaveClick() {
    guarded(prompter_, [this] {
        if (!settings_.file()) return;
        SaveConfig();
        emit said(msg(Msg::SettingsSaved, pathToQ(config_.styleSheetName())));
    });
}

void PageCommands::connectTo(const MainWidgets& u) {
    connect(u.mnStart, &QAction::triggered, this, &PageCommands::btStartClick);
    connect(u.mnSave, &QAction::triggered, this, &PageCommands::btSaveClick);
}

}  // namespace mirel
