#include "ui/commands/helpcommands.h"

#include "ui/desktop.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/prompter.h"

namespace mirel {

HelpCommands::HelpCommands(std::string programFolder, Prompter& prompter, Desktop& desktop,
                           QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), prompter_(prompter), desktop_(desktop) {}

void HelpCommands::mnAboutClick() {
    if (about_) prompter_.runModal(*about_);
}

// What happens to a target that cannot be opened is the desktop's business.
void HelpCommands::mnHelpClick() { desktop_.openUrl(helpPageUrl(folder_)); }

void HelpCommands::mnHomeClick() { desktop_.openUrl(homePageUrl()); }

void HelpCommands::mnAutorClick() { desktop_.openUrl(mailFromMenuUrl()); }

}  // namespace mirel
