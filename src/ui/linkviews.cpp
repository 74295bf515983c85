#include "ui/linkviews.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/error.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

LinkViews::LinkViews(CatalogueDocument& doc, Language& language, Prompter& prompter,
                     QListWidget* sections, QTableWidget* grid, QPlainTextEdit* text,
                     QWidget* textPage, QObject* parent)
    : QObject(parent), doc_(doc), language_(language), prompter_(prompter), list_(sections),
      grid_(grid), text_(text), textPage_(textPage), rows_(grid) {}

void LinkViews::fillSectionList() {
    QSignalBlocker block(list_);
    list_->clear();
    for (const std::string& n : doc_.sectionNames()) list_->addItem(toQ(n));
    list_->setCurrentRow(-1);
}

int LinkViews::selectedSection() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= list_->count() || !list_->item(row)->isSelected()) return -1;
    if (static_cast<std::size_t>(row) >= doc_.catalogue().size()) return -1;
    return row;
}

void LinkViews::selectSection(int index) {
    QSignalBlocker block(list_);
    if (index < 0 || index >= list_->count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
        return;
    }
    list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int LinkViews::sectionCount() const { return list_->count(); }

QString LinkViews::sectionText(int index) const { return list_->item(index)->text(); }

void LinkViews::setSectionText(int index, const QString& text) { list_->item(index)->setText(text); }

void LinkViews::RazdelToMain() {
    doc_.RazdelToMain();
    fillSectionList();
}

void LinkViews::LoadRazdels() {
    try {
        doc_.LoadRazdels();
    } catch (...) {
        fillSectionList();  // the lists are empty after a failed read
        throw;
    }
    fillSectionList();
}

void LinkViews::SaveMain() { doc_.SaveMain(); }

void LinkViews::LoadMain() {
    doc_.ConvertFromOld();
    LoadRazdels();
    if (list_->count() > 0) {
        selectSection(0);
        LoadRazdel(-1);
    }
}

void LinkViews::finishCellEdit() {
    QWidget* focus = QApplication::focusWidget();
    // Giving the grid the focus makes the editor hand its text over and close; the
    // grid keeps the focus, so this is no leaving of the grid.
    if (focus && focus != grid_ && isWithin(focus, grid_)) grid_->setFocus();
}

void LinkViews::LoadRazdel(int index) {
    finishCellEdit();
    if (index == -1) {
        index = selectedSection();
        if (index < 0) return;
    }
    const Catalogue& cat = doc_.catalogue();
    if (index < 0 || static_cast<std::size_t>(index) >= cat.size()) throw listIndexError(index);
    const Section& s = cat.at(static_cast<std::size_t>(index));

    rows_.reset(std::max<int>(1, static_cast<int>(s.links.size())));
    rows_.setHeader(1, toQ(language_.MessageText("URL")));
    rows_.setHeader(2, toQ(language_.MessageText("Description")));
    rows_.setHeader(3, QString());
    int r = 1;
    for (const std::string& line : s.links) {
        const std::string_view trimmed = spaceTrim(line);
        if (!trimmed.empty() && trimmed != "|") {
            for (int c = 1; c <= GridRows::kColumns; ++c) rows_.setCell(r, c, toQ(field(line, c)));
        }
        ++r;
    }
    setEditorLines(text_, s.links);
}

void LinkViews::SaveRazdel() {
    const int sel = selectedSection();
    if (sel < 0) return;
    finishCellEdit();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows_.count()));
    for (int r = 1; r <= rows_.count(); ++r) {
        std::string line = fromQ(rows_.cell(r, 1)) + "|" + fromQ(rows_.cell(r, 2));
        const std::string desc = fromQ(rows_.cell(r, 3));
        if (!blankTrim(desc).empty()) line += "|" + desc;
        lines.push_back(std::move(line));
    }
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), std::move(lines));
    try {
        setEditorLines(text_, doc_.catalogue().at(static_cast<std::size_t>(sel)).links);
    } catch (const Error&) {
        prompter_.message(QStringLiteral("Ошибка ! Раздел ") + list_->item(sel)->text() +
                          QStringLiteral(" не может быть создан !"));
    }
}

void LinkViews::clearLinkViews() {
    rows_.reset(0);
    text_->clear();
}

void LinkViews::mainClick() {
    guarded(prompter_, [this] {
        const int sel = selectedSection();
        if (sel < 0) {
            // A keyboard or mouse move makes the item current; it is the selection too.
            const int row = list_->currentRow();
            if (row < 0) return;
            selectSection(row);
        }
        LoadRazdel(selectedSection());
    });
}

void LinkViews::gridExit() {
    guarded(prompter_, [this] { SaveRazdel(); });
}

void LinkViews::takeBackText() {
    const int sel = selectedSection();
    if (sel < 0) return;
    std::vector<std::string> lines;
    for (std::string& l : editorLines(text_))
        if (!spaceTrim(l).empty()) lines.push_back(std::move(l));
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), std::move(lines));
    LoadRazdel(-1);
}

void LinkViews::tbTextExit() {
    guarded(prompter_, [this] { takeBackText(); });
}

void LinkViews::takeBackFocusedView() {
    QWidget* focus = QApplication::focusWidget();
    if (isWithin(focus, grid_))
        SaveRazdel();
    else if (isWithin(focus, textPage_))
        takeBackText();
}

void LinkViews::reshowAfterStart() {
    // Showing the section again would drop what is typed in the view that still has
    // the focus.
    takeBackFocusedView();
    if (selectedSection() >= 0)
        LoadRazdel(-1);
    else if (!doc_.catalogue().empty())
        LoadRazdel(0);
}

}  // namespace mirel
