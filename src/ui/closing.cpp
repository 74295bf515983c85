#include "ui/closing.h"

#include <QCloseEvent>
#include <QTableView>

#include "catalogue/document.h"
#include "ui/commandguard.h"
#include "ui/linkviews.h"
#include "ui/pagecommands.h"
#include "ui/placement.h"
#include "ui/prompter.h"
#include "ui/session.h"
#include "ui/uitext.h"

namespace mirel {

WindowClose::WindowClose(QWidget& window, WindowSession& session, LinkViews& views,
                         PageCommands& page, const WindowPlacement& placement,
                         Prompter& prompter)
    : window_(window), session_(session), views_(views), page_(page), placement_(placement),
      prompter_(prompter) {}

void WindowClose::ApplicationMinimize() {
    // Hiding the taskbar button belongs to the tray icon.
}

void WindowClose::FormCloseQuery() {
    if (!session_.exitFlag) ApplicationMinimize();
}

void WindowClose::FormClose() {
    // Nothing was loaded when the window was never shown: nothing to write.
    if (!session_.settings) return;
    // Closing moves no focus, so the focused view has not been left.
    views_.takeBackFocusedView();
    CatalogueDocument& doc = views_.document();
    // A catalogue file that could not be read is never written over (closeEvent has
    // asked whether to close all the same).
    if (!doc.saveRefused()) views_.SaveMain();
    page_.SaveConfig();
    const QTableView* grid = views_.grid();
    session_.settings->writeColWidths(grid->columnWidth(0), grid->columnWidth(1));
    placement_.save(window_, *session_.settings);
    session_.settings.reset();
    session_.headLines.clear();
}

void WindowClose::closeEvent(QCloseEvent* e) {
    FormCloseQuery();
    const CatalogueDocument& doc = views_.document();
    // Rather than keep the user in the window for good, offer to close without
    // writing a catalogue file that could not be read.
    if (session_.settings && doc.saveRefused() &&
        !prompter_.confirm(toQ("The catalogue file " + doc.filePath() +
                               " could not be read, so it cannot be saved. Close anyway?"))) {
        e->ignore();
        return;
    }
    if (guarded(prompter_, [this] { FormClose(); }))
        e->accept();
    else
        e->ignore();
}

}  // namespace mirel
