#include "ui/window/findtools.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "ui/linkcheck/duplicatecommands.h"
#include "ui/linkcheck/linkcheckcommands.h"
#include "ui/mainwidgets.h"
#include "ui/search/searchcommands.h"
#include "ui/views/sectionlist.h"

namespace mirel {

FindTools::FindTools(LinkViews& views, TLanguage& language, Prompter& prompter, Desktop& desktop,
                     WindowSettings& settings, const MainWidgets& widgets)
    : search_(std::make_unique<SearchCommands>(
          views, language, prompter, widgets.find, widgets.main,
          LinkPages{widgets.page, widgets.tbLink, widgets.pg1, widgets.tbGrid})),
      check_(std::make_unique<LinkCheckCommands>(views, language, prompter, desktop, settings,
                                                 widgets.find, widgets.config.ConfirmDel)),
      duplicates_(std::make_unique<DuplicateCommands>(views, language, prompter, desktop,
                                                      widgets.config.ConfirmDel)) {}

FindTools::~FindTools() = default;

void FindTools::connectTo(const MainWidgets& u) {
    SearchCommands* search = search_.get();
    QObject::connect(u.find.SearchField, &QLineEdit::textChanged, search,
                     &SearchCommands::SearchFieldChange);
    QObject::connect(u.find.SearchResults, &QAbstractItemView::doubleClicked, search,
                     &SearchCommands::SearchResultsActivate);
    LinkCheckCommands* check = check_.get();
    QObject::connect(u.find.mnCheckLinks, &QAction::triggered, check,
                     &LinkCheckCommands::mnCheckLinksClick);
    QObject::connect(u.find.btCheckLinks, &QAction::triggered, check,
                     &LinkCheckCommands::btCheckLinksClick);
    QObject::connect(u.find.btCheckCancel, &QAbstractButton::clicked, check,
                     &LinkCheckCommands::btCheckCancelClick);
    QObject::connect(u.find.mnFindDuplicates, &QAction::triggered, duplicates_.get(),
                     &DuplicateCommands::mnFindDuplicatesClick);
}

}  // namespace mirel
