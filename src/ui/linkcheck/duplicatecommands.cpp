/*
 * Takes a snapshot of the document's sections, groups the links that share an address and shows
 * one row per copy in a modal list. The list's buttons find their link by the row's key, an index
 * into copies_, whose hit names a section and line within found_. Both vectors must therefore stay
 * as they are while the list is up, even when a delete changes the catalogue itself.
 */
#include "ui/linkcheck/duplicatecommands.h"

#include <QCheckBox>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "catalogue/linkref.h"
#include "linkcheck/linkaddress.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/desktop.h"
#include "ui/linkcheck/chosenlinks.h"
#include "ui/linkcheck/linklistdialog.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/search/findtexts.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

DuplicateCommands::DuplicateCommands(LinkViews& views, TLanguage& language, Prompter& prompter,
                                     Desktop& desktop, QCheckBox* confirmDel, QObject* parent)
    : QObject(parent), views_(views), language_(language), prompter_(prompter), desktop_(desktop),
      confirmDel_(confirmDel) {}

void DuplicateCommands::mnFindDuplicatesClick() {
    guarded(prompter_, [this] { show(); });
}

void DuplicateCommands::show() {
    // Text still being typed in a cell goes into the catalogue first, so the search sees it.
    views_.takeBackFocusedView();
    found_ = views_.document().sections();  // lines shared, not copied
    const std::vector<DuplicateGroup> groups = findDuplicates(found_);
    if (groups.empty()) {
        prompter_.message(findText(language_, "DuplicatesNone"));
        return;
    }
    LinkListDialog d(prompter_.parentWindow(), "frDuplicates",
                     findText(language_, "DuplicatesCaption"),
                     {findText(language_, "DuplicatesGroup"), findText(language_, "FindSection"),
                      findText(language_, "FindAddress"), findText(language_, "FindTitle")});
    copies_.clear();
    // Groups are numbered from 1 and keys run on across them: groups of 2 and 3 copies give rows
    // marked 1, 1, 2, 2, 2 with keys 0 to 4.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const LinkHit& h : groups[g]) {
            const Section& s = found_[h.section];
            const LinkFields f = splitLink(s.links[h.line]);
            d.addRow({QString::number(g + 1), fieldToQ(s.name()), fieldToQ(spaceTrim(f.address)),
                      fieldToQ(f.title)},
                     copies_.size());
            // Pushed only after its row is added, so the size given as the key was this hit's
            // index.
            copies_.push_back(h);
        }
    }
    d.setSummary(findText(language_, "DuplicatesSummary")
                     .arg(static_cast<qulonglong>(groups.size()))
                     .arg(static_cast<qulonglong>(copies_.size())));
    d.addButton("btOpen", findText(language_, "ButtonOpen"), [this, &d] {
        const std::vector<int> rows = d.chosenRows();
        if (rows.empty()) return;
        // Only the first chosen row is opened. Its key is used because row numbers shift once rows
        // are deleted.
        const LinkHit h = copies_[d.key(rows.front())];
        desktop_.openUrl(linkUrl(spaceTrim(splitLink(found_[h.section].links[h.line]).address)));
    });
    d.addButton("btDelete", findText(language_, "ButtonDelete"), [this, &d] { remove(d); });
    d.addButton("btClose", findText(language_, "ButtonClose"), [&d] { d.accept(); });
    prompter_.runModal(d);
}

void DuplicateCommands::remove(LinkListDialog& d) {
    guarded(prompter_, [&] {
        const ChosenRemoval r = removeChosenLinks(d, views_, prompter_, confirmDel_, [&](int row) {
            return LinkRef::of(found_, copies_[d.key(row)]);
        });
        // With 5 chosen and 3 deleted, 3 are reported as done and the message speaks of the other
        // 2. No choice, or a No, gives 0 and 0, and neither is said.
        if (r.deleted > 0) emit said(linksDeletedText(r.deleted));
        if (r.deleted < r.asked)
            prompter_.message(findText(language_, "ChangedMeanwhile")
                                  .arg(static_cast<qulonglong>(r.asked - r.deleted)));
    });
}

}  // namespace mirel
