#include "ui/window/findtools.h"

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

}  // namespace mirel
