#include "ui/window/app.h"

#include "ui/desktop.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/dialogs/editstyledialog.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/dialogs/styledialogs.h"
#include "ui/prompter.h"
#include "ui/window/mainwindow.h"

namespace mirel {

std::unique_ptr<TForm1> createWindows(const std::string& programFolder, Prompter& prompter,
                                      Desktop& desktop, RegistryStore& registry,
                                      std::function<void()> writeHostManifests) {
    auto form = std::make_unique<TForm1>(programFolder, prompter, desktop, registry,
                                         std::move(writeHostManifests));
    EntryDialogs dialogs;
    StyleDialogs styles;
    dialogs.newRazdel = new TfrNewRazdel(prompter, form.get());
    dialogs.newAddr = new TfrNewAddr(form.get());
    styles.editStyle = new TfrEditStyle(prompter, form.get());
    dialogs.addToRazd = new TfrAddToRazd(form.get());
    styles.style = new TfrStyle(form.get());
    styles.color = new TfrColor(prompter, desktop, form.get());
    form->setEntryDialogs(dialogs);
    form->setStyleDialogs(styles);
    form->setAboutBox(new TfrAbout(form.get(), [&desktop](const QUrl& u) { desktop.openUrl(u); }));
    return form;
}

}  // namespace mirel
