#include "ui/search/findtexts.h"

#include <cstring>

#include "lang/language.h"
#include "ui/uitext.h"

namespace mirel {

const std::vector<std::pair<const char*, const char*>>& findMessages() {
    static const std::vector<std::pair<const char*, const char*>> texts = {
        {"FindSection", "Section"},
        {"FindAddress", "Address"},
        {"FindTitle", "Title"},
        {"FindDescription", "Description"},
        {"FindCount", "%1 found"},
        {"CheckProgress", "Checking links: %v of %m"},
        {"CheckCaption", "Link check"},
        {"CheckSummary", "%1 links: %2 failed, %3 moved, %4 not checked."},
        {"CheckCancelled", "The check was cancelled after %1 of %2 links."},
        {"CheckAllFine", "All %1 links answered."},
        {"CheckNothing", "There is no link to check."},
        {"CheckResult", "Result"},
        {"CheckStatus", "Status"},
        {"CheckNewAddress", "New address"},
        {"CheckFailed", "failed"},
        {"CheckMoved", "moved"},
        {"CheckMovedAway", "moved to a non-web address"},
        {"CheckNotChecked", "not checked"},
        {"CheckNotWeb", "not http or https"},
        {"CheckNotAsked", "not asked: %1 did not answer an earlier link (%2)"},
        {"CheckStopped", "not asked: the check was stopped"},
        {"CheckTimeout", "time-out"},
        {"CheckRedirectLoop", "redirect loop"},
        {"CheckTooManyRedirects", "too many redirects"},
        {"ButtonOpen", "&Open"},
        {"ButtonReplace", "&Replace"},
        {"ButtonReplaceAll", "Replace &all"},
        {"ButtonDelete", "&Delete"},
        {"ButtonClose", "&Close"},
        {"DuplicatesCaption", "Duplicate addresses"},
        {"DuplicatesGroup", "Group"},
        {"DuplicatesNone", "No address is kept more than once."},
        {"DuplicatesSummary", "Addresses kept more than once: %1 (%2 copies)."},
        {"ChangedMeanwhile", "%1 of the chosen links changed meanwhile and were left as they are."},
    };
    return texts;
}

QString findText(const TLanguage& language, const char* key) {
    const std::string text = language.MessageText(key);
    if (text != key) return toQ(text);
    for (const auto& [k, english] : findMessages())
        if (std::strcmp(k, key) == 0) return QString::fromUtf8(english);
    return QString::fromUtf8(key);
}

}  // namespace mirel
