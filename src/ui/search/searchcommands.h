#pragma once
// Search in the window: the field above the section list finds, as the user types,
// every link whose address, title or description holds the text (without regard to
// case), lists them above the link views and marks their sections; Enter or a double
// click on a result shows that section and selects that row. The search runs off the
// window's thread and never changes the catalogue.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "ui/keys/keyhandler.h"
#include "ui/search/searchrunner.h"

class QLabel;
class QLineEdit;
class QAbstractItemView;
class QModelIndex;
class QTableView;
class QTabWidget;
class QWidget;

namespace mirel {

struct FindWidgets;
class LinkViews;
class Prompter;
class SearchResultModel;
class TLanguage;

// The controls a jump to a link brings up.
struct LinkPages {
    QTabWidget* page = nullptr;  // the window's pages
    QWidget* linkPage = nullptr;
    QTabWidget* views = nullptr;  // grid and text
    QWidget* gridPage = nullptr;
};

class SearchCommands : public QObject {
    Q_OBJECT
public:
    SearchCommands(LinkViews& views, TLanguage& language, Prompter& prompter,
                   const FindWidgets& widgets, QAbstractItemView* sections, LinkPages pages,
                   QObject* parent = nullptr);
    ~SearchCommands() override;

    // Ctrl+F, Esc, Enter and Down for the window's key table; they come before its
    // own Enter (Start).
    std::vector<KeyBinding> keys();
    SearchRunner& runner() { return runner_; }

public slots:
    // The text of the field changed: a new search (an empty text ends the search).
    void SearchFieldChange(const QString& text);
    // Ctrl+F: the field gets the focus.
    void focusSearch();
    // Esc: the field is emptied and the focus goes back where it came from.
    void clearSearch();
    // Enter in the field: the selected result, or the first.
    void jumpToCurrent();
    // A result chosen (Enter, double click): its section shown, its row selected.
    void SearchResultsActivate(const QModelIndex& index);

private:
    void request(const QString& text);
    void found(std::shared_ptr<const SearchResult> result);
    void showCount();
    void markSections();
    void unmarkSections();
    void checkCurrent();
    void jump(int row);
    void focusMoved(QWidget* old, QWidget* now);
    bool inSearch(const QWidget* w) const;

    LinkViews& views_;
    TLanguage& language_;
    Prompter& prompter_;
    QLineEdit* field_;
    QLabel* count_;
    QTableView* list_;
    SearchResultModel* model_;
    QAbstractItemView* sections_;
    LinkPages pages_;
    SearchRunner runner_;
    QTimer recheck_;
    QTimer remark_;
    QPointer<QWidget> returnFocus_;  // where Esc gives the focus back
    std::set<int> marked_;
    std::uint64_t searchedRevision_ = 0;  // the catalogue searched
};

}  // namespace mirel
