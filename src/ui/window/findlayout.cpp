// Where the search, the link check and the duplicates sit in the main window.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/findwidgets.h"
#include "ui/lazyicon.h"
#include "ui/search/searchresults.h"
#include "ui/views/gridcolumns.h"
#include "ui/window/layoutparts.h"

namespace mirel {

QWidget* buildSearchBox(QWidget* parent, FindWidgets& f) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("SearchBox"));
    f.SearchField = new QLineEdit(box);
    f.SearchField->setObjectName(QStringLiteral("SearchField"));
    f.SearchField->setPlaceholderText(QStringLiteral("Search links (Ctrl+F)"));
    // A clear button while the field holds text, shown and hidden at once: the
    // toolkit's own fades in over many frames at the first key of every search, and
    // its picture would be made at every start.
    QLineEdit* field = f.SearchField;
    QAction* clear = field->addAction(themeIcon("edit-clear", QStyle::SP_LineEditClearButton),
                                      QLineEdit::TrailingPosition);
    clear->setVisible(false);
    QObject::connect(clear, &QAction::triggered, field, &QLineEdit::clear);
    QObject::connect(field, &QLineEdit::textChanged, clear,
                     [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    f.SearchCount = new QLabel(box);
    f.SearchCount->setObjectName(QStringLiteral("SearchCount"));
    f.SearchCount->hide();
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(f.SearchField);
    lay->addWidget(f.SearchCount);
    return box;
}

QWidget* withSearchResults(QWidget* views, FindWidgets& f) {
    auto* split = new QSplitter(Qt::Vertical, views->parentWidget());
    split->setObjectName(QStringLiteral("SearchSplit"));
    f.SearchResults = new QTableView(split);
    f.SearchResults->setObjectName(QStringLiteral("SearchResults"));
    f.SearchResults->setModel(new SearchResultModel(f.SearchResults));
    f.SearchResults->verticalHeader()->hide();
    // One height for every row: a million rows need no measuring.
    f.SearchResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    f.SearchResults->horizontalHeader()->setStretchLastSection(true);
    f.SearchResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.SearchResults->setSelectionMode(QAbstractItemView::SingleSelection);
    f.SearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f.SearchResults->setWordWrap(false);
    // Section, address, title; the description has the rest. Rows one line high, so
    // the half of the height the results get shows a dozen of them.
    keepColumnShares(f.SearchResults, {0.14, 0.40, 0.22});
    f.SearchResults->hide();
    split->addWidget(f.SearchResults);
    split->addWidget(views);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    return split;
}

void addFindItems(QMenu* file, QAction* exit, QMenu* sectionMenu, FindWidgets& f) {
    MenuGroup group(file, exit);
    f.mnCheckLinks = group.item("mnCheckLinks", QStringLiteral("Check &links"));
    f.mnFindDuplicates = group.item("mnFindDuplicates", QStringLiteral("Find &duplicates"));
    f.mnFetchIcons = group.item("mnFetchIcons", QStringLiteral("Fetch &icons"));
    f.btCheckLinks = sectionMenu->addAction(QStringLiteral("Check &links"));
    f.btCheckLinks->setObjectName(QStringLiteral("btCheckLinks"));
}

void addCheckProgress(QStatusBar* bar, FindWidgets& f) {
    f.CheckProgress = new QProgressBar(bar);
    f.CheckProgress->setObjectName(QStringLiteral("CheckProgress"));
    f.CheckProgress->setFormat(QStringLiteral("Checking links: %v of %m"));
    f.CheckProgress->setMaximumWidth(260);
    f.CheckProgress->hide();
    f.btCheckCancel = new QToolButton(bar);
    f.btCheckCancel->setObjectName(QStringLiteral("btCheckCancel"));
    f.btCheckCancel->setText(QStringLiteral("Cancel"));
    f.btCheckCancel->hide();
    bar->insertPermanentWidget(0, f.CheckProgress);
    bar->insertPermanentWidget(1, f.btCheckCancel);
    f.IconProgress = new QProgressBar(bar);
    f.IconProgress->setObjectName(QStringLiteral("IconProgress"));
    f.IconProgress->setFormat(QStringLiteral("Fetching icons: %v of %m hosts"));
    f.IconProgress->setMaximumWidth(260);
    f.IconProgress->hide();
    f.btIconCancel = new QToolButton(bar);
    f.btIconCancel->setObjectName(QStringLiteral("btIconCancel"));
    f.btIconCancel->setText(QStringLiteral("Cancel"));
    f.btIconCancel->hide();
    bar->insertPermanentWidget(2, f.IconProgress);
    bar->insertPermanentWidget(3, f.btIconCancel);
}

}  // namespace mirel
