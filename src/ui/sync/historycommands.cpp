#include "ui/sync/historycommands.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "sync/history.h"
#include "sync/savecommit.h"
#include "sync/syncer.h"
#include "ui/commandguard.h"
#include "ui/mergetext.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/sync/historydialog.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

// What a version changed, a line per link: "+" added, "-" deleted, "~" changed.
QString changesText(const CatalogueChanges& c) {
    constexpr int kShown = 2000;
    MergeCounts counts;
    counts.linksAdded = c.linksAdded;
    counts.linksDeleted = c.linksRemoved;
    counts.linksEdited = c.linksEdited;
    QString text = mergeSummaryText(counts);
    if (text.isEmpty()) text = msg(Msg::HistoryNoLinks);
    int lines = 0;
    for (const SectionChange& s : c.sections) {
        if (lines > kShown) {
            text += QStringLiteral("\n...");
            break;
        }
        text += QStringLiteral("\n[") + toQ(s.entry) + QLatin1Char(']');
        if (s.kind == SectionChange::Kind::Renamed)
            text += QStringLiteral(" <- [") + toQ(s.oldEntry) + QLatin1Char(']');
        for (const auto& [mark, list] :
             {std::pair{'+', &s.added}, std::pair{'-', &s.removed}, std::pair{'~', &s.edited}})
            for (const std::string& l : *list) {
                if (++lines > kShown) break;
                text += QStringLiteral("\n  ") + QLatin1Char(mark) + QLatin1Char(' ') + toQ(l);
            }
    }
    return text;
}

}  // namespace

HistoryCommands::HistoryCommands(LinkViews& views, Prompter& prompter, SaveCommitter& committer,
                                 QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), committer_(committer) {}

void HistoryCommands::mnHistoryClick() {
    guarded(prompter_, [this] {
        CatalogueDocument& doc = views_.document();
        committer_.refresh();
        if (!committer_.active()) {
            prompter_.message(msg(Msg::SyncNoRepository, pathToQ(doc.folder())));
            return;
        }
        // The catalogue as it is now is the newest version (while a sync runs, its
        // landing makes it one).
        views_.takeBackFocusedView();
        if (doc.unsaved() && !doc.saveRefused()) views_.SaveMain();
        if (!committer_.paused()) committer_.commitNow();
        Git git(doc.folder());
        git.setInteractive(false);
        Repository repo(git);
        const std::string name = fileNameOf(doc.filePath());
        std::vector<Version> versions = listVersions(repo, name, std::nullopt, CodePage::active());
        if (versions.empty()) {
            prompter_.message(msg(Msg::HistoryNone));
            return;
        }
        TfrHistory d(prompter_.parentWindow(), msg(Msg::HistoryCaption, pathToQ(name)),
                     std::move(versions), [&repo, &name](const Version& v) {
                         TfrHistory::Details out;
                         out.text = changesText(versionChanges(repo, v.id, name));
                         for (const Section& s : sectionsOf(catalogueAt(repo, v.id, name)))
                             out.sections.push_back(toQ(s.name()));
                         return out;
                     });
        const int selected = views_.selectedSection();
        if (selected >= 0) d.preferSection(views_.sectionText(selected));
        prompter_.runModal(d);
        const Version* v = d.chosen();
        if (!v) return;
        if (d.choice() == TfrHistory::Choice::Version) restoreVersion(*v);
        if (d.choice() == TfrHistory::Choice::Section) restoreSection(*v, d.section());
    });
}

void HistoryCommands::restoreVersion(const Version& v) {
    const QString date = QString::fromStdString(v.date), id = QString::fromStdString(v.shortId);
    if (!prompter_.confirm(msg(Msg::HistoryRestoreAsk, date, id))) return;
    CatalogueDocument& doc = views_.document();
    Git git(doc.folder());
    Repository repo(git);
    const std::string bytes = catalogueAt(repo, v.id, fileNameOf(doc.filePath()));
    Catalogue& cat = doc.catalogue();
    cat.clear();
    parseCatalogue(splitLines(bytes), cat);
    views_.fillSectionList();
    if (!cat.empty()) {
        views_.selectSection(0);
        views_.LoadRazdel(-1);
    } else {
        views_.clearLinkViews();
    }
    committer_.setSubject("Restored the version " + v.shortId + " of " + v.date);
    views_.SaveMain();
    emit said(msg(Msg::HistoryRestored, date, id));
}

void HistoryCommands::restoreSection(const Version& v, const QString& name) {
    const QString date = QString::fromStdString(v.date), id = QString::fromStdString(v.shortId);
    if (!prompter_.confirm(msg(Msg::HistorySectionAsk, name, date, id))) return;
    CatalogueDocument& doc = views_.document();
    Git git(doc.folder());
    Repository repo(git);
    const CodePage& cp = CodePage::active();
    const Sections then = sectionsOf(catalogueAt(repo, v.id, fileNameOf(doc.filePath())));
    const std::string stored = fieldFromQ(name);
    const Section* old = sectionNamed(then, stored, cp);
    if (!old) return;
    Catalogue& cat = doc.catalogue();
    std::size_t at = cat.size();
    for (std::size_t i = 0; i < cat.size(); ++i)
        if (cp.equalsNoCase(cat.at(i).name(), old->name())) {
            at = i;
            break;
        }
    if (at == cat.size()) {
        cat.append(*old);
    } else {
        cat.setEntry(at, old->entry);
        cat.setLinks(at, old->links);
    }
    doc.RazdelToMain();
    views_.fillSectionList();
    views_.selectSection(static_cast<int>(at));
    views_.LoadRazdel(-1);
    committer_.setSubject("Section " + cp.toFileName(old->name()) + " restored to the version " +
                          v.shortId + " of " + v.date);
    views_.SaveMain();
    emit said(msg(Msg::HistorySectionRestored, name, date, id));
}

}  // namespace mirel
