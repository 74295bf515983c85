#include "ui/pagecommands.h"

#include "page/page.h"
#include "platform/progfolder.h"
#include "platform/textfile.h"
#include "ui/commandguard.h"
#include "ui/configpage.h"
#include "ui/linkviews.h"
#include "ui/session.h"
#include "ui/uitext.h"

namespace mirel {

PageCommands::PageCommands(std::string programFolder, LinkViews& views, const ConfigPage& config,
                           WindowSession& session, QPlainTextEdit* styleEditor,
                           Prompter& prompter, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), views_(views), config_(config),
      session_(session), styleEditor_(styleEditor), prompter_(prompter) {}

void PageCommands::Start() {
    const std::vector<std::string> css = editorLines(styleEditor_);
    PageInput in = pageInputFor(views_.document());
    in.headLines = &session_.headLines;
    in.css = &css;
    config_.fillPageInput(in);
    try {
        writePage(in, config_.pagePath());
    } catch (...) {
        views_.reshowAfterStart();
        throw;
    }
    views_.reshowAfterStart();
}

void PageCommands::btStartClick() {
    guarded(prompter_, [this] { Start(); });
}

void PageCommands::SaveConfig() {
    // Before the settings were read the fields hold no stored values to save.
    if (!session_.settings) return;
    session_.settings->writeConfig(config_.values());
    writeLines(resolveInFolder(folder_, config_.styleSheetName()), editorLines(styleEditor_));
}

void PageCommands::btSaveClick() {
    guarded(prompter_, [this] { SaveConfig(); });
}

}  // namespace mirel
