#include "ui/browser/browsercommands.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/commands/pagecommands.h"
#include "ui/desktop.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

BrowserCommands::BrowserCommands(QWidget& window, LinkViews& views, PageCommands& page,
                                 const EntryDialogs& dialogs, Prompter& prompter, Desktop& desktop,
                                 QObject* parent)
    : QObject(parent), window_(window), views_(views), page_(page), dialogs_(dialogs),
      prompter_(prompter), desktop_(desktop) {}

bool BrowserCommands::AddLink(const std::string& address, const std::string& title,
                              const std::string& description) {
    return addLink(fieldToQ(address), fieldToQ(title), fieldToQ(description));
}

bool BrowserCommands::addLink(const QString& address, const QString& title,
                              const QString& description) {
    // One dialog at a time: a second add would be answered by the first one's user.
    if (busy_) return false;
    BusyFlag busy(busy_);
    abandoned_ = false;
    // What is typed in a link view belongs to the section shown before the dialog
    // may show another one.
    views_.takeBackFocusedView();
    TfrAddToRazd& dialog = *dialogs_.addToRazd;
    QListWidget* list = dialog.razdel();
    list->clear();
    for (int i = 0; i < views_.sectionCount(); ++i) list->addItem(views_.sectionText(i));
    const int selected = views_.selectedSection();
    if (selected >= 0)
        list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    else
        list->clearSelection();
    dialog.adr()->setText(address);
    dialog.opis()->setText(title);
    dialog.rem()->setText(description);
    // Several copies of the program may run, each with a catalogue of its own: the
    // caption says which one the link goes to.
    dialog.setCatalogue(pathToQ(views_.document().filePath()));

    if (prompter_.runModal(dialog) != QDialog::Accepted || abandoned_) return false;
    const int chosen = dialog.selectedSection();
    if (chosen < 0 || chosen >= views_.sectionCount()) return false;

    views_.selectSection(chosen);
    views_.LoadRazdel(-1);
    GridRows& rows = views_.rows();
    const int r = rows.append();
    rows.setRow(r, {dialog.adr()->text(), dialog.opis()->text(), dialog.rem()->text()});
    views_.SaveRazdel();
    // The new link is what the user looks at next, however long the section.
    rows.select(r);
    views_.SaveMain();
    emit said(msg(Msg::LinkAdded, dialog.adr()->text(),
                  QStringLiteral("«") + views_.sectionText(chosen) + QStringLiteral("»")));
    return true;
}

int BrowserCommands::DelLink(const std::string& address) {
    if (busy_) return 0;
    BusyFlag busy(busy_);
    abandoned_ = false;
    views_.takeBackFocusedView();
    Catalogue& cat = views_.document().catalogue();
    // Each link of the address goes only when the user agrees, section by section.
    int found = 0;
    const int deleted = static_cast<int>(removeAddress(cat, address, [&](std::size_t s) {
        ++found;
        return !abandoned_ &&
               prompter_.confirmDefaultNo(
                   msg(Msg::DeleteLinkFrom, fieldToQ(address), fieldToQ(cat.at(s).name()))) &&
               !abandoned_;
    }));
    // The views show the section as it is now, so Start cannot take stale rows back.
    views_.LoadRazdel(-1);
    // Nothing deleted, nothing changed: neither the page nor the catalogue is written,
    // but a request for a link the catalogue does not hold is answered all the same.
    if (deleted == 0) {
        emit said(found == 0 ? msg(Msg::NotInCatalogue, fieldToQ(address))
                             : msg(Msg::LinksDeleted, QString::number(0)));
        return 0;
    }

    // Hidden while the page is written; showing it again reads the files anew. A
    // window kept in the tray stays there.
    const bool shown = window_.isVisible();
    if (shown) window_.hide();
    try {
        page_.Start();
    } catch (...) {
        // The page failed, but the confirmed deletions are kept and the window comes
        // back: neither may be lost with the error.
        try {
            views_.SaveMain();
        } catch (...) {
            // The caller hears of the first failure.
        }
        if (shown) window_.show();
        throw;
    }
    try {
        views_.SaveMain();
    } catch (...) {
        if (shown) window_.show();
        throw;
    }
    if (shown) window_.show();
    emit said(msg(Msg::LinksDeleted, QString::number(deleted)));
    return deleted;
}

void BrowserCommands::abandon() {
    if (!busy_) return;
    abandoned_ = true;
    // The call's dialog or box is the one on top: the call waited for every other.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

void BrowserCommands::FromClipClick() {
    // One add or delete at a time: the tray's menu stays usable while a dialog is open.
    if (busy_) return;
    guarded(prompter_, [this] {
        const QString text = desktop_.clipboardText();
        if (text.isEmpty() || !text.contains(QLatin1String("://"))) return;
        // Whatever put it there, the address goes into the dialog fit for the page, and
        // none that would run code there.
        const DoorAddress address = throughDoor(
            Door::Clipboard, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                 static_cast<std::size_t>(text.size())));
        if (address.runsCode) {
            prompter_.message(msg(Msg::AddressRunsCode, fieldToQ(addressStart(address.stored))));
            return;
        }
        addLink(fieldToQ(address.stored), QString(), QString());
    });
}

void BrowserCommands::connectTo(const MainWidgets& u) {
    connect(u.btClip->defaultAction(), &QAction::triggered, this, &BrowserCommands::FromClipClick);
}

}  // namespace mirel
