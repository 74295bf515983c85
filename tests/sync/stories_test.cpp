// Program folders kept in step through one remote, as machines that edit while apart
// and then sync: each story plays edits and syncs, then every folder syncs until all
// agree, and each must hold the same catalogue, byte for byte.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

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
    std::string remote, url;
    std::string A, B, C;
    std::vector<std::string> others;  // folders that joined during the story
    std::vector<std::string> notes;   // what the syncs reported beyond their first line

    Machines(const Lines& start, bool overDaemon) {
        remote = world.bareRemote();
        if (overDaemon) {
            daemon = std::make_unique<GitDaemon>(world.dir.path());
            EXPECT_TRUE(daemon->running());
        }
        url = overDaemon ? daemon->url("remote.git") : remote;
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
    // A "Fetch icons" that found these icons (each host's two files, by the host's
    // name for files), as the commands keep them: written, then a version.
    void fetchIcons(const std::string& m, const std::map<std::string, std::string>& found) {
        std::filesystem::create_directories(m + "icons");
        for (const auto& [stem, bytes] : found)
            for (const char* size : {"16", "32"})
                writeBytes(m + "icons/" + stem + "-" + size + ".png", bytes + ", " + size);
        SaveCommitter(m).commitNow();
    }
    // Another machine joins the remote: empty, or with links of its own.
    std::string join(const std::string& name, const Lines& lines = {}) {
        others.push_back(world.folder(name, lines));
        if (!lines.empty()) fetchIcons(others.back(), {{"own_2eexample", "own"}});
        syncInitJob(others.back(), url);
        return others.back();
    }
    void sync(const std::string& m, const SyncOptions& options = {}) {
        const SyncJobReport r = syncJob(m, options);
        notes.insert(notes.end(), r.lines.begin() + 1, r.lines.end());
    }
    std::vector<std::string> all() const {
        std::vector<std::string> out = {A, B, C};
        out.insert(out.end(), others.begin(), others.end());
        return out;
    }
    // Every machine syncs, twice round, so the last one's merge reaches the others.
    void syncAll() {
        for (int round = 0; round < 2; ++round)
            for (const std::string& m : all()) sync(m);
    }
    std::string catalogue(const std::string& m) const { return readBytes(m + "main.tex"); }
    // The icons of a folder, by name.
    std::map<std::string, std::string> icons(const std::string& m) const {
        std::map<std::string, std::string> out;
        if (!exists(m + "icons")) return out;
        for (const auto& e : std::filesystem::directory_iterator(m + "icons"))
            out[e.path().filename().string()] = readBytes(e.path().string());
        return out;
    }
    std::string subject(const std::string& m) const {
        std::string out;
        world.git(m, "log -1 --format=%s", &out);
        return out;
    }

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
    std::map<std::string, std::string> icons = {};  // every folder's icons/ at the end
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
    {"IconsFetchedOnOneSideWhileTheOtherAddsALink",
     kNews,
     [](Machines& m) {
         m.fetchIcons(m.A, {{"a_2eexample", "A's a"}, {"b_2eexample", "A's b"}});
         EXPECT_EQ(m.subject(m.A), "Icons of 2 hosts fetched\n");
         m.add(m.B, "News", "http://y.example/|Y");
         m.sync(m.B);
         m.sync(m.A);
     },
     {"[News]", "http://a.example/|A", "http://b.example/|B", "http://y.example/|Y"},
     nullptr,
     false,
     {{"a_2eexample-16.png", "A's a, 16"},
      {"a_2eexample-32.png", "A's a, 32"},
      {"b_2eexample-16.png", "A's b, 16"},
      {"b_2eexample-32.png", "A's b, 32"}}},
    // Both fetched one host's icon anew: one side's two files, the same whichever side
    // merges (here A's, whose ids are the smaller), and the other's in the history.
    {"BothFetchOneHostsIcon",
     kNews,
     [](Machines& m) {
         m.fetchIcons(m.A, {{"a_2eexample", "\x89PNG icon of A"}});
         m.fetchIcons(m.B, {{"a_2eexample", "\x89PNG icon of B"}});
         m.sync(m.A);
         m.sync(m.B);
     },
     kNews,
     "Icons fetched on both sides for 1 host: one of each two is kept",
     false,
     {{"a_2eexample-16.png", "\x89PNG icon of A, 16"},
      {"a_2eexample-32.png", "\x89PNG icon of A, 32"}}},
    {"BothFetchOneHostsIconTheOtherSyncsFirst",
     kNews,
     [](Machines& m) {
         m.fetchIcons(m.A, {{"a_2eexample", "\x89PNG icon of A"}});
         m.fetchIcons(m.B, {{"a_2eexample", "\x89PNG icon of B"}});
         m.sync(m.B);
         m.sync(m.A);
     },
     kNews,
     "Icons fetched on both sides for 1 host: one of each two is kept",
     false,
     {{"a_2eexample-16.png", "\x89PNG icon of A, 16"},
      {"a_2eexample-32.png", "\x89PNG icon of A, 32"}}},
    {"FoldersThatJoinGetTheIconsAndBringTheirOwn",
     kNews,
     [](Machines& m) {
         m.fetchIcons(m.A, {{"a_2eexample", "A's a"}});
         m.sync(m.A);
         const std::string fresh = m.join("D");
         EXPECT_EQ(m.icons(fresh).size(), 2u) << "a new folder takes the remote's icons";
         m.join("E", {"[Own]", "http://own.example/|Own"});
     },
     {"[News]", "http://a.example/|A", "http://b.example/|B", "[Own]", "http://own.example/|Own"},
     nullptr,
     true,
     {{"a_2eexample-16.png", "A's a, 16"},
      {"a_2eexample-32.png", "A's a, 32"},
      {"own_2eexample-16.png", "own, 16"},
      {"own_2eexample-32.png", "own, 32"}}},
};

class Stories : public ::testing::TestWithParam<std::tuple<Story, bool>> {};

TEST_P(Stories, EveryFolderEndsWithTheSameCatalogue) {
    const auto& [story, overDaemon] = GetParam();
    Machines m(story.start, overDaemon);
    story.play(m);
    m.syncAll();
    for (const std::string& f : m.all()) {
        EXPECT_EQ(m.catalogue(f), m.catalogue(m.A)) << f;
        EXPECT_EQ(m.icons(f), story.icons) << f;
    }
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
    }
    if (story.note && story.icons.empty()) {
        // What the merge did not take is kept in the record beside the catalogue.
        bool kept = false;
        for (const std::string* f : {&m.A, &m.B, &m.C})
            kept = kept ||
                   (exists(*f + "main.tex.conflicts") &&
                    readBytes(*f + "main.tex.conflicts").find(story.note) != std::string::npos);
        EXPECT_TRUE(kept) << "no record holds " << story.note;
    }
    // Nothing was rewritten: the remote's branch holds every commit each folder made.
    for (const std::string& f : m.all())
        EXPECT_EQ(m.world.git(f, "merge-base --is-ancestor HEAD origin/main"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sync, Stories,
                         ::testing::Combine(::testing::ValuesIn(kStories), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OverGitDaemon" : "_OnAPath");
                         });

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

// A folder synced before icons were shared keeps them too from its next sync on: the
// .gitignore an earlier Mirel wrote is brought up to date, one the user changed is not.
TEST(FolderFiles, AnEarlierMirelsAreBroughtUpToDateAndAUsersOwnKept) {
    GitWorld w;
    const std::string remote = w.bareRemote();
    const std::string a = w.folder("A", kNews);
    syncInitJob(a, remote);
    const std::string earlier =
        "# Mirel shares the catalogues, the style sheets and the language files of this\n"
        "# folder. The rest stays on each machine: mirel.ini (window placement, page path\n"
        "# and folders differ from machine to machine), the folder's locks, the backup,\n"
        "# rescue files, merged copies and the program itself.\n"
        "*\n!*.tex\n!*.css\n!*.lng\n!.gitignore\n!.gitattributes\nmirel.ini\n.mirel.lock\n"
        ".mirel.turn.lock\n*.bak\n*.rescue*\n*.conflicts\nmerged/\n";
    writeBytes(a + ".gitignore", earlier);
    std::filesystem::create_directories(a + "icons");
    writeBytes(a + "icons/a_2eexample-16.png", "\x89PNG a");
    SaveCommitter(a).commitNow();
    std::string tracked;
    w.git(a, "ls-files icons", &tracked);
    EXPECT_EQ(tracked, "");

    syncJob(a, false);
    w.git(remote, "ls-tree --name-only main:icons", &tracked);
    EXPECT_EQ(tracked, "a_2eexample-16.png\n");
    const std::string own = readBytes(a + ".gitignore") + "notes.txt\n";
    writeBytes(a + ".gitignore", own);
    syncJob(a, false);
    EXPECT_EQ(readBytes(a + ".gitignore"), own);
}

}  // namespace
}  // namespace mirel::test
