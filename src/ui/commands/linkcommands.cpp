/*
 * Adds, edits, deletes, moves and opens rows of the link grid for the selected section. The slots
 * run their bodies through guarded and work on views_.rows(), where rows count from 1 and
 * selected() gives 0 for none. Adding, deleting and moving change the grid first and then call
 * SaveRazdel to take it back into the section; btRefRazdClick goes the other way with LoadRazdel.
 * Commands that change something report it through said, while a cancelled dialog or a missing
 * selection ends silently.
 */
#include "ui/commands/linkcommands.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/desktop.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

// The views, prompter, desktop and dialogs are kept as references and the check box as a pointer,
// so they must outlive this object.
LinkCommands::LinkCommands(LinkViews& views, Prompter& prompter, Desktop& desktop,
                           const EntryDialogs& dialogs, QCheckBox* confirmDel, QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), desktop_(desktop), dialogs_(dialogs),
      confirmDel_(confirmDel) {}

// Gives an empty string when no section is selected, so callers that report a section check the
// selection first.
QString LinkCommands::sectionName() const {
    const int i = views_.selectedSection();
    return i < 0 ? QString() : QStringLiteral("«") + views_.sectionText(i) + QStringLiteral("»");
}

void LinkCommands::btNew2Click() {
    guarded(prompter_, [this] {
        // Rows added without a selected section would belong to no section.
        if (views_.selectedSection() < 0) return;
        TfrNewAddr& dialog = *dialogs_.newAddr;
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        // An address of nothing but spaces counts as no entry: the check comes before append, so
        // no empty row is left behind.
        if (spaceTrim(fromQ(dialog.address())).empty()) return;
        GridRows& rows = views_.rows();
        // The row must be filled before SaveRazdel, which takes the grid as it stands. The number
        // r from append is then used to select the new link.
        const int r = rows.append();
        rows.setRow(r, {dialog.address(), dialog.title(), dialog.description()});
        views_.SaveRazdel();
        rows.select(r);
        emit said(msg(Msg::LinkAdded, dialog.address(), sectionName()));
    });
}

void LinkCommands::mnEdit1Click() {
    guarded(prompter_, [this] {
        if (views_.selectedSection() < 0) return;
        GridRows& rows = views_.rows();
        const int r = rows.selected();
        if (r == 0) return;
        TfrNewAddr& dialog = *dialogs_.newAddr;
        // The cells are address, title and description, in that order; setRow below writes them
        // back in the same order.
        const GridRows::Row cells = rows.row(r);
        dialog.setFields(cells[0], cells[1], cells[2]);
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        if (spaceTrim(fromQ(dialog.address())).empty()) return;
        rows.setRow(r, {dialog.address(), dialog.title(), dialog.description()});
        emit said(msg(Msg::LinkChanged, dialog.address()));
    });
}

void LinkCommands::btDel2Click() {
    guarded(prompter_, [this] {
        if (views_.selectedSection() < 0) return;
        GridRows& rows = views_.rows();
        const int r = rows.selected();
        // The question names the link; with no row there is nothing to name or delete.
        if (r == 0) return;
        // Read before the row is removed, because both the question and the final message need the
        // address.
        const QString address = rows.cell(r, 1);
        // The question is put only while the box is checked; unchecked, the row goes at once. The
        // box is read at each delete, so a changed option counts immediately.
        if (confirmDel_->isChecked() && !prompter_.confirmDefaultNo(msg(Msg::DeleteLink, address)))
            return;
        rows.remove(r);
        views_.SaveRazdel();
        emit said(msg(Msg::LinkDeleted, address));
    });
}

void LinkCommands::moveLinkRow(int delta) {
    if (views_.selectedSection() < 0) return;
    const int r = views_.rows().selected();
    // Read before the move: afterwards row r holds the neighbour. With no selection r is 0, and
    // moveLink refuses it, so the empty address is never reported.
    const QString address = r == 0 ? QString() : views_.rows().cell(r, 1);
    if (moveLink(r, delta))
        emit said(msg(delta < 0 ? Msg::LinkMovedUp : Msg::LinkMovedDown, address));
}

bool LinkCommands::moveLink(int r, int delta) {
    if (views_.selectedSection() < 0) return false;
    GridRows& rows = views_.rows();
    const int other = r + delta;
    // Both rows must lie in 1..count. With 3 rows, moving row 3 down gives other = 4, and moving
    // row 1 up gives 0; both are refused and nothing changes.
    if (r < 1 || r > rows.count() || other < 1 || other > rows.count()) return false;
    // Each row takes the other's non-empty cells, closed up to the left, as the
    // section would show them after being stored and shown again.
    auto closeUp = [](const GridRows::Row& cells) {
        // Non-empty cells fill out from the left and the rest stay empty: {"a", "", "c"} becomes
        // {"a", "c", ""}.
        GridRows::Row out;
        int k = 0;
        for (const QString& c : cells)
            if (!c.isEmpty()) out[static_cast<std::size_t>(k++)] = c;
        return out;
    };
    // Both rows are copied before either is written; otherwise the second setRow would put back
    // what the first had just stored.
    const GridRows::Row a = rows.row(r);
    const GridRows::Row b = rows.row(other);
    rows.setRow(r, closeUp(b));
    rows.setRow(other, closeUp(a));
    rows.select(other);
    views_.SaveRazdel();
    return true;
}

void LinkCommands::btUp2Click() {
    guarded(prompter_, [this] { moveLinkRow(-1); });
}

void LinkCommands::btDown2Click() {
    guarded(prompter_, [this] { moveLinkRow(+1); });
}

void LinkCommands::Save1Click() {
    guarded(prompter_, [this] {
        // Runs even without a selected section; only the message depends on the selection.
        views_.SaveRazdel();
        if (views_.selectedSection() >= 0) emit said(msg(Msg::SectionTakenBack, sectionName()));
    });
}

void LinkCommands::btRefRazdClick() {
    guarded(prompter_, [this] {
        views_.LoadRazdel(-1);
        if (views_.selectedSection() >= 0) emit said(msg(Msg::SectionShownAgain, sectionName()));
    });
}

void LinkCommands::gridDblClick() {
    guarded(prompter_, [this] {
        GridRows& rows = views_.rows();
        // The row is taken from the selection, not from the index the signal carries.
        const int r = rows.selected();
        if (r == 0) return;
        const QString address = rows.cell(r, 1);
        if (address.trimmed().isEmpty()) return;
        // fromUserInput also accepts an address typed without a scheme, such as a bare host name.
        desktop_.openUrl(QUrl::fromUserInput(address));
    });
}

void LinkCommands::connectTo(const MainWidgets& u) {
    connect(u.mnNew1, &QAction::triggered, this, &LinkCommands::btNew2Click);
    connect(u.mnDel1, &QAction::triggered, this, &LinkCommands::btDel2Click);
    // The tool buttons are reached through their default actions, so those must be set before this
    // call.
    connect(u.btDown2->defaultAction(), &QAction::triggered, this, &LinkCommands::btDown2Click);
    connect(u.btUp2->defaultAction(), &QAction::triggered, this, &LinkCommands::btUp2Click);
    connect(u.mnSave1, &QAction::triggered, this, &LinkCommands::Save1Click);
    connect(u.btRefRazd->defaultAction(), &QAction::triggered, this, &LinkCommands::btRefRazdClick);
    connect(u.mnEdit1, &QAction::triggered, this, &LinkCommands::mnEdit1Click);
    connect(u.grid, &QAbstractItemView::doubleClicked, this, &LinkCommands::gridDblClick);
}

}  // namespace mirel
