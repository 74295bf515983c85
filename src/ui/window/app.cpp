#include "ui/window/app.h"

#include "ui/desktop.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/dialogs/editstyledialog.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/dialogs/styledialogs.h"
#include "ui/prompter.h"
#include "ui/window/mainwindow.h"

namespace mirel {

namespace {

// A dialog of the window, made when first opened, in the window's language then.
template <class Dialog, class Make>
LazyDialog<Dialog> madeWhenOpened(TForm1* form, Make make) {
    return LazyDialog<Dialog>(std::function<Dialog*()>([form, make] {
        Dialog* d = make();
        form->translateDialog(d);
        return d;
    }));
}

}  // namespace

std::unique_ptr<TForm1> createWindows(const std::string& programFolder, Prompter& prompter,
                                      Desktop& desktop, RegistryStore& registry,
                                      std::function<void()> writeHostManifests) {
    auto form = std::make_unique<TForm1>(programFolder, prompter, desktop, registry,
                                         std::move(writeHostManifests));
    TForm1* f = form.get();
    Prompter* p = &prompter;
    Desktop* d = &desktop;
    EntryDialogs dialogs;
    StyleDialogs styles;
    dialogs.newRazdel = madeWhenOpened<TfrNewRazdel>(f, [p, f] { return new TfrNewRazdel(*p, f); });
    dialogs.newAddr = madeWhenOpened<TfrNewAddr>(f, [f] { return new TfrNewAddr(f); });
    styles.editStyle = madeWhenOpened<TfrEditStyle>(f, [p, f] { return new TfrEditStyle(*p, f); });
    dialogs.addToRazd = madeWhenOpened<TfrAddToRazd>(f, [f] { return new TfrAddToRazd(f); });
    styles.style = madeWhenOpened<TfrStyle>(f, [f] { return new TfrStyle(f); });
    styles.color = madeWhenOpened<TfrColor>(f, [p, d, f] { return new TfrColor(*p, *d, f); });
    form->setEntryDialogs(dialogs);
    form->setStyleDialogs(styles);
    form->setAboutBox(madeWhenOpened<TfrAbout>(
        f, [d, f] { return new TfrAbout(f, [d](const QUrl& u) { d->openUrl(u); }); }));
    return form;
}

}  // namespace mirel
