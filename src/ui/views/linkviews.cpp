#include "ui/views/linkviews.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QSignalBlocker>
#include <QTableView>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/error.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/text/textview.h"
#include "ui/uitext.h"
#include "ui/views/sectionlist.h"

namespace mirel {

LinkViews::LinkViews(CatalogueDocument& doc, TLanguage& language, Prompter& prompter,
                     SectionList* sections, QTableView* grid, TextView* text, QWidget* textPage,
                     QObject* parent)
    : QObject(parent), doc_(doc), language_(language), prompter_(prompter), list_(sections),
      grid_(grid), text_(text), textPage_(textPage), rows_(grid) {}

LinkViews::~LinkViews() = default;

void LinkViews::fillSectionList() {
    QSignalBlocker block(list_);
    list_->showNames(&doc_.sectionNames());
}

int LinkViews::selectedSection() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= list_->count() || !list_->isRowSelected(row)) return -1;
    if (static_cast<std::size_t>(row) >= doc_.sections().size()) return -1;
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

QString LinkViews::sectionText(int index) const { return list_->text(index); }

void LinkViews::setSectionText(int index, const QString& text) { list_->setText(index, text); }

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
    announceCatalogue();
    reportCutAtNul();
}

void LinkViews::announceCatalogue() { emit catalogueInUse(pathToQ(doc_.filePath())); }

void LinkViews::reportCutAtNul() {
    // Once per file and run: every later load of the same file says the same.
    if (doc_.cutAtNul() && reportedCuts_.insert(doc_.filePath()).second)
        prompter_.message(msg(Msg::CutAtNul, pathToQ(doc_.filePath()), pathToQ(doc_.backupPath())));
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

QWidget* LinkViews::focusInWindow() const {
    // The window's own focus: while another window or a dialog is active (the session
    // ending, a modal question) the application's focus is elsewhere.
    return grid_->window()->focusWidget();
}

void LinkViews::finishCellEdit() {
    QWidget* editor = focusInWindow();
    if (!editor || editor == grid_ || !isWithin(editor, grid_)) return;
    // Giving the grid the focus makes the editor hand its text over and close; the
    // grid keeps the focus, so this is no leaving of the grid.
    if (grid_->isActiveWindow()) {
        grid_->setFocus();
        return;
    }
    // A window that is not active gets no focus events: the editor's delegate hands
    // the text over as it does when the editor loses the focus.
    QAbstractItemDelegate* delegate = grid_->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
}

LinkViews::Source LinkViews::current(int section) const { return {section, doc_.revision()}; }

void LinkViews::LoadRazdel(int index) {
    finishCellEdit();
    if (index == -1) {
        index = selectedSection();
        if (index < 0) return;
    }
    const Sections& cat = doc_.sections();
    if (index < 0 || static_cast<std::size_t>(index) >= cat.size()) throw listIndexError(index);
    const Section& s = cat.at(static_cast<std::size_t>(index));

    // A grid that shows these very lines untouched is left as it is.
    const Source now = current(index);
    if (!(gridSource_ == now && rows_.model().showsAsIs(s.links))) rows_.show(s.links);
    gridSource_ = now;
    showHeaders();
    textShows(index);
}

void LinkViews::showHeaders() {
    rows_.setHeader(1, toQ(language_.MessageText("URL")));
    rows_.setHeader(2, toQ(language_.MessageText("Description")));
    rows_.setHeader(3, msg(Msg::Comment));
}

void LinkViews::textShows(int index) {
    const Sections& cat = doc_.sections();
    if (index < 0 || static_cast<std::size_t>(index) >= cat.size()) return;
    const LinkLines& lines = cat.at(static_cast<std::size_t>(index)).links;
    // A view that holds these very lines unedited keeps its caret and scroll position.
    if (!text_->isModified() && textSection_ == index && text_->document().reads(lines)) return;
    // Shared, not copied, and shown as the page is painted: only lines on screen are
    // converted and laid out.
    text_->showLines(lines);
    textSection_ = index;
}

void LinkViews::SaveRazdel() {
    const int sel = selectedSection();
    if (sel < 0) return;
    finishCellEdit();
    Catalogue& cat = doc_.catalogue();
    const auto at = static_cast<std::size_t>(sel);
    LinkTableModel& model = rows_.model();
    // Nothing typed since the last take-back: the lines are what it would give.
    bool same = gridSource_ == current(sel) && model.reads(cat.at(at).links) && !model.dirty() &&
                model.normalized();
    // Untouched lines that are written as the grid writes them come back unchanged:
    // checked in place, without building a line.
    if (!same && gridSource_ == current(sel) && model.writesBackAsIs(cat.at(at).links)) {
        model.markNormalized();
        same = true;
    }
    if (!same) {
        LinkLines lines = model.takeBack();
        if (lines != cat.at(at).links) cat.setLinks(at, std::move(lines));
        model.rebase(cat.at(at).links);
        gridSource_ = current(sel);
    }
    try {
        textShows(sel);
    } catch (const Error&) {
        prompter_.message(msg(Msg::SectionNotCreated, list_->text(sel)));
    }
}

void LinkViews::clearLinkViews() {
    rows_.clear();
    gridSource_ = {};
    text_->showLines({});
    textSection_ = -1;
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
    // A text view that was not changed gives nothing back.
    if (!text_->isModified()) return;
    // Lines left as they were stay the section's own, byte for byte.
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), text_->document().stored());
    LoadRazdel(-1);
}

void LinkViews::tbTextExit() {
    guarded(prompter_, [this] { takeBackText(); });
}

void LinkViews::takeBackFocusedView() {
    QWidget* focus = focusInWindow();
    if (isWithin(focus, grid_))
        SaveRazdel();
    else if (isWithin(focus, textPage_))
        takeBackText();
}

void LinkViews::reshowAfterStart() {
    // Showing the section again would drop what is typed in the view that still has
    // the focus.
    takeBackFocusedView();
    // The section shown is always the selected one, or the grid's edits would have
    // nowhere to go.
    if (selectedSection() < 0 && !doc_.sections().empty()) selectSection(0);
    LoadRazdel(-1);
}

}  // namespace mirel
