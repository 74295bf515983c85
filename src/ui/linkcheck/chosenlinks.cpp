#include "ui/linkcheck/chosenlinks.h"

#include <QCheckBox>
#include <QStringList>
#include <vector>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "catalogue/linkref.h"
#include "platform/text.h"
#include "ui/linkcheck/linklistdialog.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

// The question names what goes, a few of them when many are chosen: each link by its
// section and title as well, since copies share one address.
QString namesOf(const std::vector<LinkRef>& refs) {
    constexpr std::size_t kNamed = 10;
    QStringList names;
    for (std::size_t i = 0; i < refs.size() && i < kNamed; ++i) {
        const LinkFields f = splitLink(refs[i].line);
        names << msg(Msg::ChosenLink, fieldToQ(field(refs[i].entry, 1)), fieldToQ(f.title),
                     fieldToQ(f.address));
    }
    if (refs.size() > kNamed) names << QStringLiteral("…");
    return names.join(QLatin1Char('\n'));
}

}  // namespace

QString linksDeletedText(std::size_t deleted) { return msgCount(Msg::CountLinksDeleted, deleted); }

ChosenRemoval removeChosenLinks(LinkListDialog& list, LinkViews& views, Prompter& prompter,
                                const QCheckBox* confirmDel,
                                const std::function<LinkRef(int row)>& refOf) {
    const std::vector<int> rows = list.chosenRows();
    if (rows.empty()) {
        prompter.message(msg(Msg::NothingChosen));
        return {};
    }
    std::vector<LinkRef> refs;
    refs.reserve(rows.size());
    for (int r : rows) refs.push_back(refOf(r));
    if (confirmDel->isChecked() && !prompter.confirmDefaultNo(msg(Msg::DeleteLink, namesOf(refs))))
        return {};
    // A cell being edited goes into the catalogue before lines are taken out of it.
    views.takeBackFocusedView();
    const std::vector<bool> done = removeLinks(views.document().catalogue(), refs);
    std::vector<int> gone;
    for (std::size_t i = 0; i < done.size(); ++i)
        if (done[i]) gone.push_back(rows[i]);
    list.removeRows(gone);
    views.LoadRazdel(-1);
    return {refs.size(), gone.size()};
}

}  // namespace mirel
