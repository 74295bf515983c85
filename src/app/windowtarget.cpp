/*
 * Forwards each request of the automation server to the part of the main window that carries it
 * out. It keeps no state but a reference to the form, which must therefore outlive it.
 */
#include "app/windowtarget.h"

#include <QApplication>

#include "ui/browser/browsercommands.h"
#include "ui/commands/pagecommands.h"
#include "ui/tray/windowhooks.h"
#include "ui/window/mainwindow.h"

namespace mirel {

void WindowTarget::restoreAndRaise() { form_.hooks().ApplicationRestore(); }

bool WindowTarget::addLink(const std::string& address, const std::string& title,
                           const std::string& description) {
    return form_.browser().AddLink(address, title, description);
}

int WindowTarget::delLink(const std::string& address) { return form_.browser().DelLink(address); }

void WindowTarget::bringBlockingToFront() { form_.hooks().bringModalToFront(); }

void WindowTarget::start() { form_.pageCommands().Start(); }

void WindowTarget::abandonCall() { form_.browser().abandon(); }

// The server asks this before it runs a queued call and tries again later while it is true.
bool WindowTarget::isBusy() const {
    // The user's own dialog or box (or the tray's add from the clipboard) comes first.
    return form_.browser().isBusy() || QApplication::activeModalWidget() != nullptr;
}

}  // namespace mirel
