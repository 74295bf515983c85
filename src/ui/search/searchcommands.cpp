#include "ui/search/searchcommands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "catalogue/document.h"
#include "catalogue/linkref.h"
#include "ui/commandguard.h"
#include "ui/findwidgets.h"
#include "ui/search/findtexts.h"
#include "ui/search/searchresults.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {
// How often a search on show looks whether the catalogue changed under it.
constexpr int kRecheckMs = 300;
}  // namespace

SearchCommands::SearchCommands(LinkViews& views, TLanguage& language, Prompter& prompter,
                               const FindWidgets& widgets, QAbstractItemView* sections,
                               LinkPages pages, QObject* parent)
    : QObject(parent), views_(views), language_(language), prompter_(prompter),
      field_(widgets.SearchField), count_(widgets.SearchCount), list_(widgets.SearchResults),
      model_(static_cast<SearchResultModel*>(widgets.SearchResults->model())), sections_(sections),
      pages_(pages) {
    connect(&runner_, &SearchRunner::found, this,
            [this](std::shared_ptr<const SearchResult> r) { found(std::move(r)); });
    recheck_.setInterval(kRecheckMs);
    connect(&recheck_, &QTimer::timeout, this, [this] { checkCurrent(); });
    connect(qApp, &QApplication::focusChanged, this, &SearchCommands::focusMoved);
    // The section list is rebuilt with new items: they get their marks again, once
    // the list is complete.
    remark_.setSingleShot(true);
    remark_.setInterval(0);
    connect(&remark_, &QTimer::timeout, this, [this] { markSections(); });
    QAbstractItemModel* list = sections_->model();
    connect(list, &QAbstractItemModel::modelReset, &remark_, qOverload<>(&QTimer::start));
    connect(list, &QAbstractItemModel::rowsInserted, &remark_, qOverload<>(&QTimer::start));
    connect(list, &QAbstractItemModel::rowsRemoved, &remark_, qOverload<>(&QTimer::start));
}

SearchCommands::~SearchCommands() { disconnect(qApp, nullptr, this, nullptr); }

bool SearchCommands::inSearch(const QWidget* w) const {
    return isWithin(w, field_) || isWithin(w, list_);
}

void SearchCommands::focusMoved(QWidget* old, QWidget* now) {
    if (!inSearch(now)) return;
    if (old && !inSearch(old) && old->window() == field_->window()) {
        // A cell's editor closes when it is left: the focus goes back to its view.
        QWidget* back = old;
        for (QWidget* w = old; w; w = w->parentWidget())
            if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                back = view;
                break;
            }
        returnFocus_ = back;
    }
    // The index is built while the user starts to type.
    if (now == field_ && field_->text().isEmpty()) runner_.search(views_.document().snapshot(), {});
}

void SearchCommands::SearchFieldChange(const QString& text) {
    guarded(prompter_, [this, &text] { request(text); });
}

void SearchCommands::request(const QString& text) {
    if (text.isEmpty()) {
        runner_.cancel();
        recheck_.stop();
        model_->clear();
        list_->hide();
        count_->hide();
        unmarkSections();
        return;
    }
    searchedRevision_ = views_.document().revision();
    runner_.search(views_.document().snapshot(), fieldFromQ(text));
    recheck_.start();
}

void SearchCommands::found(std::shared_ptr<const SearchResult> result) {
    model_->setHeaders({findText(language_, "FindSection"), findText(language_, "FindAddress"),
                        findText(language_, "FindTitle"), findText(language_, "FindDescription")});
    model_->show(std::move(result));
    list_->show();
    if (model_->rowCount() > 0) list_->selectRow(0);
    showCount();
    markSections();
}

void SearchCommands::showCount() {
    count_->setText(findText(language_, "FindCount").arg(model_->rowCount()));
    count_->show();
}

void SearchCommands::unmarkSections() {
    for (int i : marked_) {
        sections_->model()->setData(sections_->model()->index(i, 0), QVariant(), Qt::FontRole);
    }
    marked_.clear();
}

void SearchCommands::markSections() {
    unmarkSections();
    const SearchResult* r = model_->result();
    if (!r || field_->text().isEmpty()) return;
    QFont bold = sections_->font();
    bold.setBold(true);
    for (std::size_t s = 0; s < r->matches.sections(); ++s) {
        if (!r->matches.holds(s)) continue;
        const QModelIndex row = sections_->model()->index(static_cast<int>(s), 0);
        if (row.isValid() && sections_->model()->setData(row, bold, Qt::FontRole))
            marked_.insert(static_cast<int>(s));
    }
}

void SearchCommands::checkCurrent() {
    // Edits, imports and reloads change what the results stand for: search again.
    if (field_->text().isEmpty()) return;
    if (views_.document().revision() != searchedRevision_) request(field_->text());
}

void SearchCommands::focusSearch() {
    // From any page: the field is on the Link page.
    pages_.page->setCurrentWidget(pages_.linkPage);
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void SearchCommands::clearSearch() {
    field_->clear();
    QWidget* back = returnFocus_;
    if (!back || !back->isVisible() || !back->isEnabled()) back = sections_;
    back->setFocus(Qt::OtherFocusReason);
}

void SearchCommands::jumpToCurrent() {
    if (model_->rowCount() == 0) return;
    const QModelIndex current = list_->currentIndex();
    jump(current.isValid() ? current.row() : 0);
}

void SearchCommands::SearchResultsActivate(const QModelIndex& index) {
    if (index.isValid()) jump(index.row());
}

void SearchCommands::jump(int row) {
    guarded(prompter_, [this, row] {
        const SearchResult* r = model_->result();
        if (!r || row < 0 || row >= model_->rowCount()) return;
        // What is typed in a view goes into its section first, as on any section change.
        views_.takeBackFocusedView();
        const LinkRef ref = LinkRef::of(*r->sections, model_->hit(row));
        const std::optional<LinkHit> now = locate(views_.document().catalogue(), ref);
        if (!now) {  // changed since: the search is done again
            request(field_->text());
            return;
        }
        pages_.page->setCurrentWidget(pages_.linkPage);
        pages_.views->setCurrentWidget(pages_.gridPage);
        views_.selectSection(static_cast<int>(now->section));
        sections_->scrollTo(sections_->model()->index(static_cast<int>(now->section), 0));
        views_.LoadRazdel(-1);
        GridRows& rows = views_.rows();
        rows.select(static_cast<int>(now->line) + 1);
        views_.grid()->scrollTo(views_.grid()->currentIndex(), QAbstractItemView::PositionAtCenter);
        list_->selectRow(row);
    });
}

std::vector<KeyBinding> SearchCommands::keys() {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QLineEdit* field = field_;
    QTableView* list = list_;
    auto inArea = [this](const QWidget* focus) { return inSearch(focus); };
    return {
        {{Qt::Key_F},
         Qt::ControlModifier,
         none,
         [](const QWidget*) { return true; },
         [this] { focusSearch(); }},
        {{Qt::Key_Escape}, none, none, inArea, [this] { clearSearch(); }},
        {{Qt::Key_Return, Qt::Key_Enter},
         none,
         none,
         KeyHandler::on(field),
         [this] { jumpToCurrent(); }},
        {{Qt::Key_Return, Qt::Key_Enter},
         none,
         none,
         KeyHandler::on(list),
         [this, list] { SearchResultsActivate(list->currentIndex()); }},
        // Down from the field into the results.
        {{Qt::Key_Down},
         none,
         none,
         KeyHandler::on(field),
         [list] {
             if (!list->isVisible() || list->model()->rowCount() == 0) return;
             list->setFocus(Qt::TabFocusReason);
             if (!list->currentIndex().isValid()) list->selectRow(0);
         }},
    };
}

}  // namespace mirel
