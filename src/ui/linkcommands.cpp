// Commands on the links of the selected section (grid view).
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

#include "platform/text.h"
#include "ui/entrydialogs.h"
#include "ui/gridrows.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

void TForm1::btClipClick() {
    // The clipboard capture comes with the browser hooks.
}

void TForm1::btNew2Click() {
    guarded([this] {
        // Rows added without a selected section would belong to no section.
        if (selectedSection() < 0) return;
        if (prompter_.runModal(*frNewAddr_) != QDialog::Accepted) return;
        if (spaceTrim(fromQ(frNewAddr_->address())).empty()) return;
        const int r = rows_->append();
        rows_->setRow(r, {frNewAddr_->address(), frNewAddr_->title(), frNewAddr_->description()});
        SaveRazdel();
    });
}

void TForm1::mnEdit1Click() {
    guarded([this] {
        if (selectedSection() < 0) return;
        const int r = rows_->selected();
        if (r == 0) return;
        const GridRows::Row cells = rows_->row(r);
        frNewAddr_->setFields(cells[0], cells[1], cells[2]);
        if (prompter_.runModal(*frNewAddr_) != QDialog::Accepted) return;
        if (spaceTrim(fromQ(frNewAddr_->address())).empty()) return;
        rows_->setRow(r, {frNewAddr_->address(), frNewAddr_->title(), frNewAddr_->description()});
    });
}

void TForm1::btDel2Click() {
    guarded([this] {
        if (selectedSection() < 0) return;
        if (ConfirmDel->isChecked() && !prompter_.confirm(QStringLiteral("Удалить описание ?")))
            return;
        const int r = rows_->selected();
        if (r == 0) return;
        rows_->remove(r);
        SaveRazdel();
    });
}

void TForm1::moveLinkRow(int delta) {
    if (selectedSection() < 0) return;
    const int r = rows_->selected();
    const int other = r + delta;
    if (r == 0 || other < 1 || other > rows_->count()) return;
    // Each row takes the other's non-empty cells, closed up to the left, as the
    // section would show them after being stored and shown again.
    auto closeUp = [](const GridRows::Row& cells) {
        GridRows::Row out;
        int k = 0;
        for (const QString& c : cells)
            if (!c.isEmpty()) out[static_cast<std::size_t>(k++)] = c;
        return out;
    };
    const GridRows::Row a = rows_->row(r);
    const GridRows::Row b = rows_->row(other);
    rows_->setRow(r, closeUp(b));
    rows_->setRow(other, closeUp(a));
    rows_->select(other);
    SaveRazdel();
}

void TForm1::btUp2Click() {
    guarded([this] { moveLinkRow(-1); });
}

void TForm1::btDown2Click() {
    guarded([this] { moveLinkRow(+1); });
}

void TForm1::Save1Click() {
    guarded([this] { SaveRazdel(); });
}

void TForm1::btRefRazdClick() {
    guarded([this] { LoadRazdel(-1); });
}

void TForm1::gridDblClick() {
    guarded([this] {
        const int r = rows_->selected();
        if (r == 0) return;
        const QString address = rows_->cell(r, 1);
        if (address.trimmed().isEmpty()) return;
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
    });
}

}  // namespace mirel
