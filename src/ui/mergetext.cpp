/*
 * Builds the summary of a merge by appending first the link counts and then the section counts
 * that are not zero to one string.
 */
#include "ui/mergetext.h"

#include <initializer_list>

#include "ui/messages.h"

namespace mirel {

namespace {

struct Part {
    std::size_t n;
    Msg named;  // the first of its group: with the noun ("3 links added")
    Msg alone;  // after it ("1 deleted")
};

void appendGroup(QString& out, std::initializer_list<Part> parts) {
    bool first = true;
    for (const Part& p : parts) {
        // A zero leaves first set: with 0 added and 2 deleted, the deleted count gets the noun.
        if (p.n == 0) continue;
        const QString text = msgCount(first ? p.named : p.alone, p.n);
        // The section group finds the links' text in out, so first, not emptiness, picks the form.
        out = out.isEmpty() ? text : msg(Msg::CountsJoined, out, text);
        first = false;
    }
}

}  // namespace

QString mergeSummaryText(const MergeCounts& c) {
    QString out;
    // Added leads its group, so its second form is not reached.
    appendGroup(out, {{c.linksAdded, Msg::CountLinksAdded, Msg::CountLinksAdded},
                      {c.linksDeleted, Msg::CountLinksDeleted, Msg::CountLinksDeletedShort},
                      {c.linksEdited, Msg::CountLinksChanged, Msg::CountLinksChangedShort},
                      {c.linksMoved, Msg::CountLinksMoved, Msg::CountLinksMovedShort}});
    appendGroup(out,
                {{c.sectionsAdded, Msg::CountSectionsAdded, Msg::CountSectionsAdded},
                 {c.sectionsDeleted, Msg::CountSectionsDeleted, Msg::CountSectionsDeletedShort},
                 {c.sectionsRenamed, Msg::CountSectionsRenamed, Msg::CountSectionsRenamedShort}});
    return out;
}

}  // namespace mirel
