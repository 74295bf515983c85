// The catalogue as the window shows it: the section list and the two link views,
// and the rules by which the views go back into the selected section.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include "platform/error.h"
#include "platform/text.h"
#include "ui/gridrows.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

void TForm1::fillSectionList() {
    QSignalBlocker block(main);
    main->clear();
    for (const std::string& n : doc_.sectionNames()) main->addItem(toQ(n));
    main->setCurrentRow(-1);
}

int TForm1::selectedSection() const {
    const int row = main->currentRow();
    if (row < 0 || row >= main->count() || !main->item(row)->isSelected()) return -1;
    if (static_cast<std::size_t>(row) >= doc_.catalogue().size()) return -1;
    return row;
}

void TForm1::selectSection(int index) {
    QSignalBlocker block(main);
    if (index < 0 || index >= main->count()) {
        main->setCurrentRow(-1);
        main->clearSelection();
        return;
    }
    main->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TForm1::RazdelToMain() {
    doc_.RazdelToMain();
    fillSectionList();
}

void TForm1::LoadRazdels() {
    try {
        doc_.LoadRazdels();
    } catch (...) {
        fillSectionList();  // the lists are empty after a failed read
        throw;
    }
    fillSectionList();
}

void TForm1::SaveMain() { doc_.SaveMain(); }

void TForm1::LoadMain() {
    doc_.ConvertFromOld();
    LoadRazdels();
    if (main->count() > 0) {
        selectSection(0);
        LoadRazdel(-1);
    }
}

void TForm1::finishCellEdit() {
    QWidget* focus = QApplication::focusWidget();
    // Giving the grid the focus makes the editor hand its text over and close; the
    // grid keeps the focus, so this is no leaving of the grid.
    if (focus && focus != grid && isWithin(focus, grid)) grid->setFocus();
}

void TForm1::LoadRazdel(int index) {
    finishCellEdit();
    if (index == -1) {
        index = selectedSection();
        if (index < 0) return;
    }
    const Catalogue& cat = doc_.catalogue();
    if (index < 0 || static_cast<std::size_t>(index) >= cat.size()) throw listIndexError(index);
    const Section& s = cat.at(static_cast<std::size_t>(index));

    rows_->reset(std::max<int>(1, static_cast<int>(s.links.size())));
    rows_->setHeader(1, toQ(language_.MessageText("URL")));
    rows_->setHeader(2, toQ(language_.MessageText("Description")));
    rows_->setHeader(3, QString());
    int r = 1;
    for (const std::string& line : s.links) {
        const std::string_view trimmed = spaceTrim(line);
        if (!trimmed.empty() && trimmed != "|") {
            for (int c = 1; c <= GridRows::kColumns; ++c)
                rows_->setCell(r, c, toQ(field(line, c)));
        }
        ++r;
    }
    setEditorLines(text, s.links);
}

void TForm1::SaveRazdel() {
    const int sel = selectedSection();
    if (sel < 0) return;
    finishCellEdit();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows_->count()));
    for (int r = 1; r <= rows_->count(); ++r) {
        std::string line = fromQ(rows_->cell(r, 1)) + "|" + fromQ(rows_->cell(r, 2));
        const std::string desc = fromQ(rows_->cell(r, 3));
        if (!blankTrim(desc).empty()) line += "|" + desc;
        lines.push_back(std::move(line));
    }
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), std::move(lines));
    try {
        setEditorLines(text, doc_.catalogue().at(static_cast<std::size_t>(sel)).links);
    } catch (const Error&) {
        prompter_.message(QStringLiteral("Ошибка ! Раздел ") + main->item(sel)->text() +
                          QStringLiteral(" не может быть создан !"));
    }
}

void TForm1::clearLinkViews() {
    rows_->reset(0);
    text->clear();
}

void TForm1::mainClick() {
    guarded([this] {
        const int sel = selectedSection();
        if (sel < 0) {
            // A keyboard or mouse move makes the item current; it is the selection too.
            const int row = main->currentRow();
            if (row < 0) return;
            selectSection(row);
        }
        LoadRazdel(selectedSection());
    });
}

void TForm1::gridExit() { guarded([this] { SaveRazdel(); }); }

void TForm1::takeBackText() {
    const int sel = selectedSection();
    if (sel < 0) return;
    std::vector<std::string> lines;
    for (std::string& l : editorLines(text))
        if (!spaceTrim(l).empty()) lines.push_back(std::move(l));
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), std::move(lines));
    LoadRazdel(-1);
}

void TForm1::takeBackFocusedView() {
    QWidget* focus = QApplication::focusWidget();
    if (isWithin(focus, grid))
        SaveRazdel();
    else if (isWithin(focus, tbText))
        takeBackText();
}

void TForm1::tbTextExit() {
    guarded([this] { takeBackText(); });
}

void TForm1::texExit() {
    guarded([this] {
        const QString name = tex->currentText();
        // Passing through the field without changing it keeps unsaved edits.
        if (name == texApplied_) return;
        texApplied_ = name;
        try {
            doc_.switchFile(qToPath(name));
        } catch (...) {
            fillSectionList();
            throw;
        }
        fillSectionList();
        if (!doc_.catalogue().empty()) LoadRazdel(0);
    });
}

}  // namespace mirel
