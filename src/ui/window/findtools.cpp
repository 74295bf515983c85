#include "ui/window/findtools.h"

#include "ui/linkcheck/duplicatecommands.h"
#include "ui/linkcheck/linkcheckcommands.h"
#include "ui/mainwidgets.h"
#include "ui/search/searchcommands.h"
#include "ui/views/sectionlist.h"

namespace mirel {

FindTools::FindTools(LinkViews& views, TLanguage& language, Prompter& prompter, Desktop& desktop,
                     WindowSettings& settings, const MainWidgets& u)
    : search_(std::make_unique<SearchCommands>(views, language, prompter, u.find, u.main,
                                               LinkPages{u.page, u.tbLink, u.pg1, u.tbGrid})),
      check_(std::make_unique<LinkCheckCommands>(views, language, prompter, desktop, settings,
                                                 u.find, u.config.ConfirmDel)),
      duplicates_(std::make_unique<DuplicateCommands>(views, language, prompter, desktop,
                                                      u.config.ConfirmDel)) {}

FindTools::~FindTools() = default;

}  // namespace mirel
