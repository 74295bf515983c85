// Program folders kept in step through one remote, as machines that edit while apart
// and then sync: each story plays edits and syncs, then every folder syncs until all
// agree, and each must hold the same catalogue, byte for byte.
#include <algorithm>
#include <functional>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "support/gitworld.h"
#include "sync/savecommit.h"
#include "sync/syncjobs.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

// Three machines on one remote: A started the history, B and C joined it empty.
class Machines {
public:
    GitWorld world;
    std::string remote;
    std::string A, B, C;
    std::vector<std::string> notes;  // what the syncs reported beyond their first line

    Machines(const Lines& start, bool overDaemon) {
        remote = world.bareRemote();
        if (overDaemon) {
            daemon = std::make_unique<GitDaemon>(world.dir.path());
            EXPECT_TRUE(daemon->running());
        }
        const std::string url = overDaemon ? daemon->url("remote.git") : remote;
        A = world.folder("A", start);
        syncInitJob(A, url);
        B = world.folder("B");
        syncInitJob(B, url);
        C = world.folder("C");
        syncInitJob(C, url);
    }

    // A change made in the window or by a command: a save, and so a commit.
    void edit(const std::string& m, const std::function<void(Catalogue&)>& change) {
        CatalogueDocument doc(m);
        doc.LoadRazdels();
        SaveCommitter committer(m);
        committer.watch(doc);
        change(doc.catalogue());
        doc.SaveMain();
    }
    void add(const std::string& m, const std::string& section, const std::string& line) {
        edit(m, [&](Catalogue& cat) {
            for (std::size_t i = 0; i < cat.size(); ++i)
                if (cat.at(i).entry == section) {
                    LinkLines l = cat.at(i).links;
                    l.push_back(line);
                    cat.setLinks(i, std::move(l));
                    return;
                }
            cat.append({section, {line}});
        });
    }
    void remove(const std::string& m, const std::string& address) {
        edit(m, [&](Catalogue& cat) { removeAddress(cat, address); });
    }
    void change(const std::string& m, const std::string& address, const std::string& line) {
        edit(m, [&](Catalogue& cat) {
            for (std::size_t i = 0; i < cat.size(); ++i) {
                std::vector<std::string> l(cat.at(i).links.begin(), cat.at(i).links.end());
                for (std::string& x : l)
                    if (hasAddress(x, address)) x = line;
                cat.setLinks(i, LinkLines(std::move(l)));
            }
        });
    }
    void rename(const std::string& m, const std::string& from, const std::string& to) {
        edit(m, [&](Catalogue& cat) {
            for (std::size_t i = 0; i < cat.size(); ++i)
                if (cat.at(i).entry == from) cat.setEntry(i, to);
        });
    }
    void sync(const std::string& m, const SyncOptions& options = {}) {
        const SyncJobReport r = syncJob(m, options);
        notes.insert(notes.end(), r.lines.begin() + 1, r.lines.end());
    }
    // Every machine syncs, twice round, so the last one's merge reaches the others.
    void syncAll() {
        for (int round = 0; round < 2; ++round)
            for (const std::string* m : {&A, &B, &C}) sync(*m);
    }
    std::string catalogue(const std::string& m) const { return readBytes(m + "main.tex"); }

private:
    std::unique_ptr<GitDaemon> daemon;
};

struct Story {
    const char* name;
    Lines start;
    std::function<void(Machines&)> play;
    Lines expected;              // every folder's catalogue at the end
    const char* note = nullptr;  // a report one of the syncs must make
    bool anyOrder = false;       // the links of `expected`, in the order the merges made
};
void PrintTo(const Story& s, std::ostream* os) { *os << s.name; }

const Lines kNews = {"[News]", "http://a.example/|A", "http://b.example/|B"};

const Story kStories[] = {
    {"BothAdd",
     kNews,
     [](Machines& m) {
         m.add(m.A, "News", "http://x.example/|X");
         m.add(m.B, "News", "http://y.example/|Y");
         m.sync(m.A);
         m.sync(m.B);
     },
     // The second to sync keeps its own order, the other's link after it.
     {"[News]", "http://a.example/|A", "http://b.example/|B", "http://y.example/|Y",
      "http://x.example/|X"}},
    {"BothAddTheSame",
     kNews,
     [](Machines& m) {
         m.add(m.A, "News", "http://x.example/|X");
         m.add(m.B, "News", "http://x.example/|X");
         m.sync(m.A);
         m.sync(m.B);
     },
     {"[News]", "http://a.example/|A", "http://b.example/|B", "http://x.example/|X"}},
    {"BothDeleteTheSame",
     kNews,
     [](Machines& m) {
         m.remove(m.A, "http://b.example/");
         m.remove(m.B, "http://b.example/");
         m.sync(m.A);
         m.sync(m.B);
     },
     {"[News]", "http://a.example/|A"}},
    {"OneEditsWhatTheOtherDeletes",
     kNews,
     [](Machines& m) {
         m.change(m.A, "http://b.example/", "http://b.example/|B, read twice");
         m.remove(m.B, "http://b.example/");
         m.sync(m.B);
         m.sync(m.A);
     },
     {"[News]", "http://a.example/|A", "http://b.example/|B, read twice"}},
    {"BothEditOneLink",
     kNews,
     [](Machines& m) {
         m.change(m.A, "http://b.example/", "http://b.example/|B by A");
         m.change(m.B, "http://b.example/", "http://b.example/|B by B");
         m.sync(m.A);
         m.sync(m.B);
     },
     // The second to sync keeps its own; the other's is named, not dropped.
     {"[News]", "http://a.example/|A", "http://b.example/|B by B"},
     "B by A"},
    {"SectionRenamedOnOneSideFilledOnTheOther",
     kNews,
     [](Machines& m) {
         m.rename(m.A, "News", "Daily");
         m.add(m.B, "News", "http://x.example/|X");
         m.sync(m.A);
         m.sync(m.B);
     },
     {"[Daily]", "http://a.example/|A", "http://b.example/|B", "http://x.example/|X"}},
    {"ADeviceThatMissedFiftyCommits", kNews,
     [](Machines& m) {
         // Fifty saves by the others, each a commit, synced now and then.
         for (int i = 0; i < 50; ++i) {
             const std::string& by = i % 2 ? m.A : m.B;
             m.add(by, "News", "http://n" + std::to_string(i) + ".example/|N");
             if (i % 10 >= 8) m.sync(by);
         }
         m.add(m.C, "News", "http://c.example/|C");
         m.sync(m.C);
     },
     [] {
         Lines l = kNews;
         l.push_back("http://c.example/|C");
         for (int i = 0; i < 50; ++i) l.push_back("http://n" + std::to_string(i) + ".example/|N");
         return l;
     }(),
     nullptr, true},
    {"APushThatLosesTheRace",
     kNews,
     [](Machines& m) {
         m.add(m.A, "News", "http://x.example/|X");
         m.add(m.B, "News", "http://y.example/|Y");
         SyncOptions options;
         bool raced = false;
         // B pushes between A's merge and A's push: A fetches and merges again.
         options.beforePush = [&] {
             if (!raced) m.sync(m.B);
             raced = true;
         };
         m.sync(m.A, options);
         EXPECT_TRUE(raced);
     },
     // A merged last: its own link first.
     {"[News]", "http://a.example/|A", "http://b.example/|B", "http://x.example/|X",
      "http://y.example/|Y"}},
};

class Stories : public ::testing::TestWithParam<std::tuple<Story, bool>> {};

TEST_P(Stories, EveryFolderEndsWithTheSameCatalogue) {
    const auto& [story, overDaemon] = GetParam();
    Machines m(story.start, overDaemon);
    story.play(m);
    m.syncAll();
    EXPECT_EQ(m.catalogue(m.B), m.catalogue(m.A));
    EXPECT_EQ(m.catalogue(m.C), m.catalogue(m.A));
    if (story.anyOrder) {
        Lines got = splitLines(m.catalogue(m.A)), want = story.expected;
        got.erase(std::remove(got.begin(), got.end(), std::string()), got.end());
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    } else {
        EXPECT_EQ(m.catalogue(m.A), catalogueBytes(story.expected));
    }
    if (story.note) {
        bool named = false;
        for (const std::string& n : m.notes)
            named = named || n.find(story.note) != std::string::npos;
        EXPECT_TRUE(named) << "no sync named " << story.note;
        // What the merge did not take is kept in the record beside the catalogue.
        bool kept = false;
        for (const std::string* f : {&m.A, &m.B, &m.C})
            kept = kept ||
                   (exists(*f + "main.tex.conflicts") &&
                    readBytes(*f + "main.tex.conflicts").find(story.note) != std::string::npos);
        EXPECT_TRUE(kept) << "no record holds " << story.note;
    }
    // Nothing was rewritten: the remote's branch holds every commit each folder made.
    for (const std::string* f : {&m.A, &m.B, &m.C})
        EXPECT_EQ(m.world.git(*f, "merge-base --is-ancestor HEAD origin/main"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sync, Stories,
                         ::testing::Combine(::testing::ValuesIn(kStories), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OverGitDaemon" : "_OnAPath");
                         });

}  // namespace
}  // namespace mirel::test
