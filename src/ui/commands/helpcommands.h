#pragma once
// The Help menu: the About box, the help page in the program folder, the maintainer's
// home page and a mail to the maintainer.
#include <QObject>
#include <string>

#include "ui/lazydialog.h"

namespace mirel {

struct MainWidgets;
class Desktop;
class Prompter;
class TfrAbout;

class HelpCommands : public QObject {
    Q_OBJECT
public:
    HelpCommands(std::string programFolder, Prompter& prompter, Desktop& desktop,
                 QObject* parent = nullptr);

    // The About box, made when first opened; the window owns it.
    void setAboutBox(LazyDialog<TfrAbout> about) { about_ = std::move(about); }

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

public slots:
    // Shows the About box.
    void mnAboutClick();
    // Opens the help page of the program folder.
    void mnHelpClick();
    // Opens the home page.
    void mnHomeClick();
    // Writes to the author.
    void mnAutorClick();

private:
    std::string folder_;
    Prompter& prompter_;
    Desktop& desktop_;
    LazyDialog<TfrAbout> about_;
};

}  // namespace mirel
