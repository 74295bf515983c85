#include "ui/commands/scriptlinksquestion.h"

#include "exchange/scriptlinks.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

namespace {
// Links named one by one in the question.
constexpr std::size_t kShownLinks = 15;
}  // namespace

bool askForScriptLinks(Prompter& prompter, ScriptLinks& links, const std::string& from,
                       CatalogueDocument& doc) {
    const std::string report = scriptLinksReport(links, from, kShownLinks);
    if (report.empty()) return false;
    if (!prompter.confirmDefaultNo(msg(Msg::ImportScriptLinks, messageToQ(report)))) return false;
    links.mergeLeftOut(doc);
    return true;
}

}  // namespace mirel
