/*
 * Connects the four Help menu actions to slots that either run the About box through the prompter
 * or hand an address to the desktop to open.
 */
#include "ui/commands/helpcommands.h"

#include <QAction>

#include "ui/desktop.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/mainwidgets.h"
#include "ui/prompter.h"

namespace mirel {

HelpCommands::HelpCommands(std::string programFolder, Prompter& prompter, Desktop& desktop,
                           QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), prompter_(prompter), desktop_(desktop) {}

void HelpCommands::mnAboutClick() {
    // The box comes from a LazyDialog, so get() is asked at each click and not in the constructor.
    // When it gives null, the command ends without showing anything.
    if (TfrAbout* about = about_.get()) prompter_.runModal(*about);
}

// What happens to a target that cannot be opened is the desktop's business.
void HelpCommands::mnHelpClick() { desktop_.openUrl(helpPageUrl(folder_)); }

void HelpCommands::mnHomeClick() { desktop_.openUrl(homePageUrl()); }

void HelpCommands::mnAutorClick() { desktop_.openUrl(mailFromMenuUrl()); }

void HelpCommands::connectTo(const MainWidgets& u) {
    connect(u.mnAbout, &QAction::triggered, this, &HelpCommands::mnAboutClick);
    connect(u.mnHelp, &QAction::triggered, this, &HelpCommands::mnHelpClick);
    connect(u.mnHome, &QAction::triggered, this, &HelpCommands::mnHomeClick);
    connect(u.mnAutor, &QAction::triggered, this, &HelpCommands::mnAutorClick);
}

}  // namespace mirel
