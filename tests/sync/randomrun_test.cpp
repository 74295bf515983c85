// Three program folders on one remote, edited and synced in a seeded random order:
// after a last sync everywhere they hold the same bytes, every link that some folder
// added and none deleted is there once, and every link deleted somewhere and edited
// nowhere is gone.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "support/gitworld.h"
#include "sync/savecommit.h"
#include "sync/syncjobs.h"

namespace mirel::test {
namespace {

// Reads the saved file and keeps repeats, so the count at the end can tell a link held twice from
// one held once.
std::vector<std::string> addressesIn(const std::string& folder) {
    std::vector<std::string> out;
    Catalogue cat;
    parseCatalogue(readLines(folder + "main.tex"), cat);
    for (const Section& s : cat.sections())
        for (std::string_view l : s.links) out.emplace_back(splitLink(l).address);
    return out;
}

TEST(RandomRun, ThreeFoldersAgreeAndLoseNothing) {
    // With one standard library a fixed seed plays the same rounds on each run; the trace puts it
    // beside a failure.
    const unsigned seed = 20270104;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    GitWorld world;
    const std::string remote = world.bareRemote();
    const std::vector<std::string> folders = {
        world.folder("A", {"[News]", "http://start.example/|Start"}), world.folder("B"),
        world.folder("C")};
    for (const std::string& f : folders) syncInitJob(f, remote);

    const char* sections[] = {"News", "Tools", "Read"};
    std::set<std::string> added, deleted, edited;
    // Only counts up, so no address is added a second time after a deletion.
    int next = 0;
    // `n` must be at least 1: with 0, `n - 1` wraps to the largest size. The `here.empty()` test
    // below keeps the picks from `here` within this rule.
    auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Every edit is a save and so a commit, as in the window.
    auto save = [](const std::string& f, const std::function<void(Catalogue&)>& change) {
        // Loaded anew for each edit, so the change starts from what the last sync left on disk.
        CatalogueDocument doc(f);
        doc.LoadRazdels();
        SaveCommitter committer(f);
        committer.watch(doc);
        change(doc.catalogue());
        doc.SaveMain();
    };
    SyncOptions options;
    options.yes = true;  // a folder may delete much of a small catalogue between syncs
    for (int round = 0; round < 200; ++round) {
        const std::string& f = folders[pick(folders.size())];
        const std::vector<std::string> here = addressesIn(f);
        // 0 to 6 adds, 7 to 9 deletes, 10 to 12 edits, 13 to 19 syncs. A folder without links adds
        // whatever was drawn.
        const std::size_t action = pick(20);
        if (action < 7 || here.empty()) {
            const std::string address = "http://r" + std::to_string(next++) + ".example/";
            const std::string section = sections[pick(3)];
            added.insert(address);
            save(f, [&](Catalogue& cat) { cat.merge(section, {address + "|R"}); });
        } else if (action < 10) {
            const std::string& address = here[pick(here.size())];
            deleted.insert(address);
            save(f, [&](Catalogue& cat) { removeAddress(cat, address); });
        } else if (action < 13) {
            const std::string& address = here[pick(here.size())];
            edited.insert(address);
            // The round number makes each edit's title different, so two folders that edit one
            // link between syncs disagree about it. The address stays, as the sets go by address.
            const std::string title = "|Edited " + std::to_string(round);
            save(f, [&](Catalogue& cat) {
                for (std::size_t i = 0; i < cat.size(); ++i) {
                    std::vector<std::string> lines(cat.at(i).links.begin(), cat.at(i).links.end());
                    for (std::string& l : lines)
                        if (hasAddress(l, address)) l = address + title;
                    cat.setLinks(i, LinkLines(std::move(lines)));
                }
            });
        } else {
            syncJob(f, options);
        }
    }
    // One pass is not enough: what C pushes last in the first pass reaches A and B only in the
    // second.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& f : folders) syncJob(f, options);

    const std::string a = readBytes(folders[0] + "main.tex");
    EXPECT_EQ(readBytes(folders[1] + "main.tex"), a);
    EXPECT_EQ(readBytes(folders[2] + "main.tex"), a);
    std::vector<std::string> held = addressesIn(folders[0]);
    std::map<std::string, int> count;
    for (const std::string& h : held) ++count[h];
    for (const std::string& address : added)
        if (!deleted.count(address)) {
            // 0 would be a lost link, 2 one that a merge doubled.
            EXPECT_EQ(count[address], 1) << address;
        }
    // An address both deleted and edited is left out, whatever the order or folder, since an edit
    // may outlive a deletion made elsewhere.
    for (const std::string& address : deleted)
        if (!edited.count(address)) {
            EXPECT_EQ(count[address], 0) << address;
        }
    // Keeps the loops above from passing on nearly empty sets.
    EXPECT_GT(added.size(), 40u);
    EXPECT_GT(deleted.size(), 5u);
}

}  // namespace
}  // namespace mirel::test
