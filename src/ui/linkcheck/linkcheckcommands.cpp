/*
 * Checks link addresses in the background, then offers a modal list to act on what was found. A
 * check keeps a snapshot of the sections and notes which link each address came from; the checker
 * gets the addresses in that same order, so result k belongs to target k. When the checker ends,
 * the results are queued for display, and each row carries its k as key. Every action on a row
 * goes from key to target to snapshot, so edits made to the catalogue meanwhile do not shift the
 * indices.
 */
#include "ui/linkcheck/linkcheckcommands.h"

#include <QAction>
#include <QCheckBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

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
#include "ui/settings/windowsettings.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

LinkCheckCommands::LinkCheckCommands(LinkViews& views, TLanguage& language, Prompter& prompter,
                                     Desktop& desktop, WindowSettings& settings,
                                     const FindWidgets& widgets, QCheckBox* confirmDel,
                                     QObject* parent)
    : QObject(parent), views_(views), language_(language), prompter_(prompter), desktop_(desktop),
      settings_(settings), w_(widgets), confirmDel_(confirmDel) {}

LinkCheckCommands::~LinkCheckCommands() = default;

bool LinkCheckCommands::running() const { return checker_ && checker_->running(); }

void LinkCheckCommands::mnCheckLinksClick() {
    guarded(prompter_, [this] { check(-1); });
}

void LinkCheckCommands::btCheckLinksClick() {
    // A negative index makes check take the whole catalogue, and then the question about it is
    // asked here as well.
    guarded(prompter_, [this] { check(views_.selectedSection()); });
}

void LinkCheckCommands::btCheckCancelClick() {
    if (running()) checker_->cancel();
}

void LinkCheckCommands::check(int section) {
    // The menu and the section list share one checker, so a check started from either blocks both.
    // This must come before checked_ and targets_ are refilled, since the results of a check under
    // way are read through them.
    if (running()) return;
    // What is typed in a view is part of the catalogue checked.
    views_.takeBackFocusedView();
    const std::vector<Section>& sections = views_.document().sections();
    // A snapshot of its own keeps the section and line numbers in targets_ valid while the user
    // goes on editing the document.
    checked_ = sections;  // the lines are shared, not copied
    targets_.clear();
    std::vector<QUrl> urls;
    QSet<QString> hosts;
    for (std::size_t s = 0; s < checked_.size(); ++s) {
        if (section >= 0 && s != static_cast<std::size_t>(section)) continue;
        const LinkLines& links = checked_[s].links;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const std::string_view address = spaceTrim(splitLink(links[i]).address);
            // A link without an address gets neither a target nor a URL, so the two lists stay in
            // step. If section 2 holds an address, a blank and another address, the targets are
            // {2, 0} and {2, 2}, with two URLs.
            if (address.empty()) continue;
            targets_.push_back({s, i});
            urls.push_back(linkUrl(address));
            // The set counts each host once for the question below, whatever the case of its
            // letters; URLs without a host are left out of that count.
            if (!urls.back().host().isEmpty()) hosts.insert(urls.back().host().toLower());
        }
    }
    if (urls.empty()) {
        prompter_.message(findText(language_, "CheckNothing"));
        return;
    }
    // The whole catalogue means a request to every host in it: asked first, No the
    // default. A section's check is small and asked for on purpose.
    if (section < 0 &&
        !prompter_.confirmDefaultNo(msgCount(Msg::CheckAllQuestion, urls.size(),
                                             msgCount(Msg::CountHostsToCheck, hosts.size()))))
        return;
    LinkCheckOptions options;
    options.timeoutMs = settings_.get(setting::LinkCheckTimeout);
    // The earlier checker and its results go here. It cannot be running, as the test at the top
    // has returned in that case.
    checker_ = std::make_unique<LinkChecker>(options);
    connect(checker_.get(), &LinkChecker::progress, this, &LinkCheckCommands::progress);
    connect(checker_.get(), &LinkChecker::finished, this, &LinkCheckCommands::finished);
    const QString format = findText(language_, "CheckProgress");
    w_.CheckProgress->setFormat(format);
    // As wide as its text at the end of the check, in the window's language.
    const QString widest = QString(format)
                               .replace(QLatin1String("%v"), QString::number(urls.size()))
                               .replace(QLatin1String("%m"), QString::number(urls.size()));
    const int needed = w_.CheckProgress->fontMetrics().horizontalAdvance(widest) + 40;
    w_.CheckProgress->setMinimumWidth(needed);
    // The maximum must not fall below the minimum: a text 150 wide gives 190 and 260, one 300 wide
    // gives 340 for both.
    w_.CheckProgress->setMaximumWidth(std::max(needed, 260));
    w_.CheckProgress->setRange(0, static_cast<int>(urls.size()));
    w_.CheckProgress->setValue(0);
    w_.CheckProgress->show();
    w_.btCheckCancel->show();
    // Both ways to start a check are switched off until finished switches them on again.
    w_.mnCheckLinks->setEnabled(false);
    w_.btCheckLinks->setEnabled(false);
    // Started last, with signals connected and controls shown: an end signalled straight from here
    // would otherwise be missed, or its hidden controls shown again.
    checker_->start(urls);
}

void LinkCheckCommands::progress(int done, int total) {
    // The maximum goes first, because QProgressBar ignores a value outside its range.
    w_.CheckProgress->setMaximum(total);
    w_.CheckProgress->setValue(done);
}

void LinkCheckCommands::finished(bool cancelled) {
    // Runs after a cancelled check as well as a full one, so the controls are put back in both
    // cases.
    w_.CheckProgress->hide();
    w_.btCheckCancel->hide();
    w_.mnCheckLinks->setEnabled(true);
    w_.btCheckLinks->setEnabled(true);
    // Shown from the event loop, not from inside the checker's signal.
    QMetaObject::invokeMethod(
        this,
        [this, cancelled] { guarded(prompter_, [this, cancelled] { showResults(cancelled); }); },
        Qt::QueuedConnection);
}

void LinkCheckCommands::showResults(bool cancelled) {
    // The call was queued, so a new check may have begun since the signal. Its results are
    // unfinished and will be shown at its own end.
    if (!checker_ || checker_->running()) return;
    LinkListDialog d(prompter_.parentWindow(), "frCheckResults",
                     findText(language_, "CheckCaption"),
                     {findText(language_, "FindSection"), findText(language_, "FindAddress"),
                      findText(language_, "FindTitle"), findText(language_, "CheckResult"),
                      findText(language_, "CheckStatus"), findText(language_, "CheckNewAddress")});
    fillDialog(d);
    // Kept in a member because sum needs it again each time the list changes.
    cancelled_ = cancelled;
    // With no row to show there is no list, just a message: done out of total after a cancel,
    // otherwise the number checked.
    if (d.rowCount() == 0) {
        prompter_.message(
            cancelled
                ? findText(language_, "CheckCancelled").arg(checker_->done()).arg(checker_->total())
                : findText(language_, "CheckAllFine").arg(checker_->done()));
        return;
    }
    // Comes after the rows are filled in, since the counts are taken from them.
    sum(d);
    d.addButton("btOpen", findText(language_, "ButtonOpen"), [this, &d] { openChosen(d); });
    d.addButton("btReplace", findText(language_, "ButtonReplace"),
                [this, &d] { replace(d, d.chosenRows()); });
    d.addButton("btReplaceAll", findText(language_, "ButtonReplaceAll"), [this, &d] {
        // Every row number is passed on as it is; replace itself picks out the links that can be
        // given a new address.
        std::vector<int> all(static_cast<std::size_t>(d.rowCount()));
        for (int r = 0; r < d.rowCount(); ++r) all[static_cast<std::size_t>(r)] = r;
        replace(d, all);
    });
    d.addButton("btDelete", findText(language_, "ButtonDelete"), [this, &d] { remove(d); });
    d.addButton("btClose", findText(language_, "ButtonClose"), [&d] { d.accept(); });
    prompter_.runModal(d);
}

void LinkCheckCommands::sum(LinkListDialog& d) {
    QString summary;
    if (cancelled_)
        summary =
            findText(language_, "CheckCancelled").arg(checker_->done()).arg(checker_->total()) +
            QLatin1Char(' ');
    // What the list still holds: a moved link given its new address is no longer moved.
    int failed = 0, moved = 0, unchecked = 0;
    for (int row = 0; row < d.rowCount(); ++row) {
        // Goes by the key, not the row number, which no longer matches the result once fine links
        // are skipped or rows removed.
        const LinkStatus& r = checker_->results()[d.key(row)];
        failed += r.kind == LinkStatus::Kind::Failed;
        // Both kinds of move count as one: rows Failed, Moved, MovedAway and NotChecked give
        // failed 1, moved 2, unchecked 1.
        moved += r.kind == LinkStatus::Kind::Moved || r.kind == LinkStatus::Kind::MovedAway;
        unchecked += r.kind == LinkStatus::Kind::NotChecked;
    }
    // The total stays that of the whole check, while the other three numbers shrink as rows leave
    // the list.
    summary += findText(language_, "CheckSummary")
                   .arg(checker_->total())
                   .arg(failed)
                   .arg(moved)
                   .arg(unchecked);
    d.setSummary(summary);
}

void LinkCheckCommands::fillDialog(LinkListDialog& d) {
    const StatusWords words{
        findText(language_, "CheckTimeout"), findText(language_, "CheckRedirectLoop"),
        findText(language_, "CheckTooManyRedirects"), findText(language_, "CheckNotWeb"),
        findText(language_, "CheckNotAsked")};
    // There must be a result for each target, as both are read with the same index.
    const std::vector<LinkStatus>& results = checker_->results();
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        const LinkStatus& r = results[k];
        const char* word = r.kind == LinkStatus::Kind::Failed       ? "CheckFailed"
                           : r.kind == LinkStatus::Kind::Moved      ? "CheckMoved"
                           : r.kind == LinkStatus::Kind::MovedAway  ? "CheckMovedAway"
                           : r.kind == LinkStatus::Kind::NotChecked ? "CheckNotChecked"
                                                                    : nullptr;
        // A link with none of these four outcomes gets no row. If results 0 and 1 are fine and 2
        // failed, row 0 carries key 2.
        if (!word) continue;
        const Section& s = checked_[targets_[k].section];
        const LinkFields f = splitLink(s.links[targets_[k].line]);
        d.addRow({fieldToQ(s.name()), fieldToQ(spaceTrim(f.address)), fieldToQ(f.title),
                  findText(language_, word), statusText(r, words), r.newAddress},
                 k);
    }
}

void LinkCheckCommands::openChosen(LinkListDialog& d) {
    const std::vector<int> rows = d.chosenRows();
    if (rows.empty()) return;
    // Only the first chosen row is opened, at the address the link had when the check began, even
    // if it has moved.
    const std::size_t k = d.key(rows.front());
    const Section& s = checked_[targets_[k].section];
    desktop_.openUrl(linkUrl(spaceTrim(splitLink(s.links[targets_[k].line]).address)));
}

void LinkCheckCommands::replace(LinkListDialog& d, const std::vector<int>& rows) {
    guarded(prompter_, [&] {
        // A cell being edited is written back first, so that the replacement works on the
        // catalogue as the user sees it.
        views_.takeBackFocusedView();
        std::vector<int> moved;
        std::vector<std::pair<LinkRef, std::string>> changes;
        for (int r : rows) {
            const std::size_t k = d.key(r);
            const LinkStatus& s = checker_->results()[k];
            // Only to an http or https address: never to javascript:, file: or data:.
            if (!replaceable(s)) continue;
            // moved and changes grow together, so done[i] below speaks of row moved[i]. Rows 4, 7
            // and 9 with 7 not replaceable give moved 4 and 9; if done is true, false, only row 4
            // leaves the list.
            moved.push_back(r);
            changes.emplace_back(LinkRef::of(checked_, targets_[k]), storedAddress(s.newAddress));
        }
        // With no replaceable link among the rows, the catalogue, the list and the grid are left
        // alone.
        if (changes.empty()) return;
        const std::vector<bool> done = replaceAddresses(views_.document().catalogue(), changes);
        std::vector<int> gone;
        for (std::size_t i = 0; i < done.size(); ++i)
            if (done[i]) gone.push_back(moved[i]);
        // The rows go in one call, since their numbers were taken before any removal and would be
        // off after the first.
        d.removeRows(gone);
        views_.LoadRazdel(-1);
        // Must follow removeRows, as it counts the rows still in the list.
        sum(d);
        if (!gone.empty()) emit said(msgCount(Msg::CountAddressesReplaced, gone.size()));
        sayChanged(changes.size(), gone.size());
    });
}

void LinkCheckCommands::remove(LinkListDialog& d) {
    guarded(prompter_, [&] {
        const ChosenRemoval r = removeChosenLinks(d, views_, prompter_, confirmDel_, [&](int row) {
            // The reference is built from the snapshot, so it describes the link as it was
            // checked, not what now stands at that line.
            return LinkRef::of(checked_, targets_[d.key(row)]);
        });
        // The summary is worked out again only if rows have left the list.
        if (r.deleted > 0) {
            sum(d);
            emit said(linksDeletedText(r.deleted));
        }
        sayChanged(r.asked, r.deleted);
    });
}

void LinkCheckCommands::sayChanged(std::size_t asked, std::size_t done) {
    // Asked 5 and done 3 reports 2. The test also keeps the unsigned difference above zero, and 0
    // and 0, as after a No, says nothing.
    if (done < asked)
        prompter_.message(
            findText(language_, "ChangedMeanwhile").arg(static_cast<qulonglong>(asked - done)));
}

}  // namespace mirel
