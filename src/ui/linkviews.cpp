#include "ui/linkviews.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextDocument>

#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/error.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

LinkViews::LinkViews(CatalogueDocument& doc, TLanguage& language, Prompter& prompter,
                     QListWidget* sections, QTableView* grid, QPlainTextEdit* text,
                     QWidget* textPage, QObject* parent)
    : QObject(parent), doc_(doc), language_(language), prompter_(prompter), list_(sections),
      grid_(grid), text_(text), textPage_(textPage), rows_(grid), textFill_(text) {
    doc_.catalogue().setLinesHook([this](std::size_t i) { linesGo(i); });
    textPage_->installEventFilter(this);
    connect(text_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!filling_) textEdited_ = true;
    });
}

LinkViews::~LinkViews() { doc_.catalogue().setLinesHook({}); }

void LinkViews::fillSectionList() {
    QSignalBlocker block(list_);
    list_->clear();
    for (const std::string& n : doc_.sectionNames()) list_->addItem(fieldToQ(n));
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

void LinkViews::setSectionText(int index, const QString& text) {
    list_->item(index)->setText(text);
}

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

LinkViews::Source LinkViews::current(int section) const {
    return {section, doc_.catalogue().revision()};
}

void LinkViews::linesGo(std::size_t i) {
    if (ownChange_) return;
    const Catalogue& cat = doc_.catalogue();
    if (i == Catalogue::kAllSections || (i < cat.size() && rows_.model().reads(cat.at(i).links)))
        rows_.model().detach();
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
    if (!textPending_ && !textEdited_ && textSource_ == current(index) && textWanted_ == index)
        return;  // it holds these lines already
    if (textFill_.running() && textWanted_ == index && fillSource_ == current(index))
        return;  // it is being filled with them
    textWanted_ = index;
    textPending_ = true;
    textEdited_ = false;
    textSource_ = {};
    if (textFill_.running()) {  // filling with what is no longer wanted
        textFill_.stop();
        filling_ = false;
    }
    if (textPage_->isVisible()) fillText();
}

void LinkViews::fillText() {
    const Catalogue& cat = doc_.catalogue();
    textPending_ = false;
    if (textWanted_ < 0 || static_cast<std::size_t>(textWanted_) >= cat.size()) return;
    const Source source = current(textWanted_);
    fillSource_ = source;
    filling_ = true;
    bool filled = false;
    try {
        // A large section fills while the window goes on; what happens meanwhile may
        // start a newer fill, which then owns the view.
        filled = textFill_.run(cat.at(static_cast<std::size_t>(textWanted_)).links);
    } catch (...) {
        filling_ = false;
        throw;
    }
    if (!filled) return;
    filling_ = false;
    textEdited_ = false;
    textSource_ = source;
}

bool LinkViews::eventFilter(QObject* watched, QEvent* event) {
    // The text view is filled when its page comes up, unless something was typed
    // into it meanwhile.
    if (watched == textPage_ && event->type() == QEvent::Show && textPending_ && !textEdited_)
        guarded(prompter_, [this] { fillText(); });
    return QObject::eventFilter(watched, event);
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
        std::vector<std::string> lines = model.takeBack();
        if (lines != cat.at(at).links) {
            ownChange_ = true;
            cat.setLinks(at, std::move(lines));
            ownChange_ = false;
        }
        model.rebase(cat.at(at).links);
        gridSource_ = current(sel);
    }
    try {
        textShows(sel);
    } catch (const Error&) {
        prompter_.message(msg(Msg::SectionNotCreated, list_->item(sel)->text()));
    }
}

void LinkViews::clearLinkViews() {
    rows_.clear();
    gridSource_ = {};
    textFill_.stop();
    filling_ = true;
    text_->clear();
    filling_ = false;
    textWanted_ = -1;
    textSource_ = {};
    textPending_ = false;
    textEdited_ = false;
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
    // A text view that was not changed (or never filled) gives nothing back.
    if (!textEdited_) return;
    std::vector<std::string> lines;
    for (std::string& l : editorLines(text_))
        if (!spaceTrim(l).empty()) lines.push_back(std::move(l));
    textEdited_ = false;
    doc_.catalogue().setLinks(static_cast<std::size_t>(sel), std::move(lines));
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
    if (selectedSection() < 0 && !doc_.catalogue().empty()) selectSection(0);
    LoadRazdel(-1);
}

}  // namespace mirel
