#pragma once
// Deleting the links chosen in a link list (the link check's, the duplicates'): the
// grid's question under the same option, then only the links still as they were found.
#include <QString>
#include <cstddef>
#include <functional>

class QCheckBox;

namespace mirel {

class LinkListDialog;
struct LinkRef;
class LinkViews;
class Prompter;

struct ChosenRemoval {
    std::size_t asked = 0;    // links chosen
    std::size_t deleted = 0;  // of them still there and deleted; the rest had changed
};

// What the status bar and the undo step say of `deleted` links.
QString linksDeletedText(std::size_t deleted);

// `refOf` gives the link a row of the list stands for. Deleted rows leave the list and
// the grid shows the section anew. Nothing is asked or deleted with no row chosen or
// when the user says No.
ChosenRemoval removeChosenLinks(LinkListDialog& list, LinkViews& views, Prompter& prompter,
                                const QCheckBox* confirmDel,
                                const std::function<LinkRef(int row)>& refOf);

}  // namespace mirel
