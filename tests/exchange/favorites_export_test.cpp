// The Favorites export at speed: one data sync for the whole export instead of one per
// shortcut, a stop between links, and every shortcut wholly old or wholly new when the
// writer is killed at any moment. The import stops as cleanly.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "exchange/favorites.h"
#include "support/killedchild.h"
#include "support/testutil.h"

// Every sync this test program makes is counted on its way to the C library.
namespace {
std::atomic<int> syncCalls{0};
template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace
extern "C" int fsync(int fd) {
    ++syncCalls;
    static auto f = real<int (*)(int)>("fsync");
    return f(fd);
}
extern "C" int fdatasync(int fd) {
    ++syncCalls;
    static auto f = real<int (*)(int)>("fdatasync");
    return f(fd);
}
extern "C" int syncfs(int fd) noexcept {
    ++syncCalls;
    static auto f = real<int (*)(int)>("syncfs");
    return f(fd);
}

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::readBytes;
using test::TempDir;

using test::shortcutBytes;

// `sections` sections "S<n>" of `per` links "http://<tag>/<n>/<k>|L<k>".
void fill(CatalogueDocument& doc, int sections, int per, const std::string& tag) {
    doc.catalogue().clear();
    for (int s = 0; s < sections; ++s) {
        Lines links;
        for (int k = 0; k < per; ++k)
            links.push_back("http://" + tag + "/" + std::to_string(s) + "/" + std::to_string(k) +
                            "|L" + std::to_string(k));
        doc.catalogue().append({"S" + std::to_string(s), links});
    }
}

// Every file under the tree: relative path -> bytes; hidden names are temporaries.
std::map<std::string, std::string> files(const std::string& root, Lines* hidden = nullptr) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (name.front() == '.' && name != ".url") {
            if (hidden) hidden->push_back(e.path().string());
            continue;
        }
        out[fs::relative(e.path(), root).string()] = readBytes(e.path().string());
    }
    return out;
}

class FavoritesExportRun : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir / "Fav";
    CatalogueDocument doc{dir.path()};
    void SetUp() override { fs::create_directories(root); }
};

TEST_F(FavoritesExportRun, SyncsOnceForTheDataAndOncePerFolderNotPerShortcut) {
    fill(doc, 3, 100, "a");
    for (int round = 0; round < 2; ++round) {  // new files, then replacing them
        const int before = syncCalls;
        const ExportCount count = ExportFavorites(root, doc);
        EXPECT_EQ(count.links, 300u);
        EXPECT_EQ(count.written, 300u);
        EXPECT_FALSE(count.stopped);
        // One syncfs, the three section folders and, the first time, the Favorites
        // folder that they were created in.
        EXPECT_LE(syncCalls - before, 5) << "round " << round;
    }
    EXPECT_EQ(readBytes(root + "/S2/L99.url"), shortcutBytes("http://a/2/99"));
    Lines hidden;
    EXPECT_EQ(files(root, &hidden).size(), 300u);
    EXPECT_EQ(hidden, Lines{});
}

TEST_F(FavoritesExportRun, AStopBetweenLinksPutsTheWrittenOnesInPlaceAndTouchesNoOther) {
    fill(doc, 2, 10, "old");
    ExportFavorites(root, doc);
    const auto old = files(root);
    fill(doc, 2, 10, "new");

    std::vector<std::size_t> seen;
    const ExportCount count =
        ExportFavorites(root, doc, [&seen](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 20u);
            seen.push_back(done);
            return done < 13;
        });
    EXPECT_TRUE(count.stopped);
    EXPECT_EQ(count.written, 13u);
    EXPECT_EQ(count.links, 20u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0u);
    EXPECT_EQ(seen.back(), 13u);

    Lines hidden;
    const auto now = files(root, &hidden);
    EXPECT_EQ(hidden, Lines{});
    ASSERT_EQ(now.size(), old.size());
    int renewed = 0;
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 10; ++k) {
            const std::string rel = "S" + std::to_string(s) + "/L" + std::to_string(k) + ".url";
            const bool isNew = now.at(rel) == shortcutBytes("http://new/" + std::to_string(s) +
                                                            "/" + std::to_string(k));
            EXPECT_EQ(isNew, s * 10 + k < 13) << rel;
            if (!isNew) {
                EXPECT_EQ(now.at(rel), old.at(rel)) << rel;
            }
            renewed += isNew;
        }
    EXPECT_EQ(renewed, 13);
}

TEST_F(FavoritesExportRun, ProgressRunsToTheEndPastLinksThatCannotBeWritten) {
    doc.catalogue().append({"Links", {"http://a/|A", "http://b/|Bad?", "http://c/|C"}});
    doc.catalogue().append({"Bad/Name", {"http://d/|D"}});
    fs::create_directories(root + "/Links/C.url");  // a folder in the way
    std::vector<std::size_t> seen;
    const ExportCount count = ExportFavorites(root, doc, [&seen](std::size_t done, std::size_t) {
        seen.push_back(done);
        return true;
    });
    EXPECT_FALSE(count.stopped);
    EXPECT_EQ(count.links, 4u);
    EXPECT_EQ(count.written, 3u);
    ASSERT_EQ(count.notWritten.size(), 1u);
    EXPECT_EQ(count.notWritten[0].address, "http://c/");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 4u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(files(root), (std::map<std::string, std::string>{
                               {"Links/A.url", shortcutBytes("http://a/")},
                               {"Links/Bad&#63;.url", shortcutBytes("http://b/")},
                               {"Bad&#47;Name/D.url", shortcutBytes("http://d/")}}));
}

TEST(FavoritesImportStop, AStopWhileSearchingOrReadingMergesNothing) {
    TempDir dir;
    for (const char* f : {"Fav/A.url", "Fav/News/B.url", "Fav/News/C.url", "Fav/Sport/D.url"}) {
        fs::create_directories(fs::path(dir / f).parent_path());
        test::writeBytes(dir / f, shortcutBytes("http://x/"));
    }
    struct Case {
        const char* name;
        std::function<bool(std::size_t done, std::size_t total)> goOn;
    } cases[] = {
        {"searching", [](std::size_t, std::size_t total) { return total > 0; }},
        {"reading", [](std::size_t done, std::size_t) { return done < 2; }},
    };
    for (const Case& c : cases) {
        CatalogueDocument doc(dir.path());
        doc.catalogue().append({"Old", {"http://old/|Old"}});
        EXPECT_FALSE(ImportFolder(dir / "Fav", doc, c.goOn)) << c.name;
        ASSERT_EQ(doc.sections().size(), 1u) << c.name;
        EXPECT_EQ(doc.sections().at(0).links, Lines{"http://old/|Old"}) << c.name;
    }
    CatalogueDocument doc(dir.path());
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    EXPECT_TRUE(ImportFolder(dir / "Fav", doc, [&seen](std::size_t done, std::size_t total) {
        seen.emplace_back(done, total);
        return true;
    }));
    EXPECT_EQ(doc.sections().size(), 3u);
    // Three folders searched, then four shortcuts read, then the end.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{
                        {0, 0}, {0, 0}, {0, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// The shortcut files that `fill` with this tag exports: relative path -> bytes.
std::map<std::string, std::string> exported(int sections, int per, const std::string& tag) {
    std::map<std::string, std::string> out;
    for (int s = 0; s < sections; ++s)
        for (int k = 0; k < per; ++k)
            out["S" + std::to_string(s) + "/L" + std::to_string(k) + ".url"] =
                shortcutBytes("http://" + tag + "/" + std::to_string(s) + "/" + std::to_string(k));
    return out;
}

// The export in a child process killed (SIGKILL) at many moments: each shortcut must
// be wholly what it was before that export or wholly what it exports, and the next
// export must finish and leave no temporary.
TEST(KilledFavoritesExport, EveryShortcutIsWhollyOldOrNewAndNoTemporaryIsLeft) {
    constexpr int kSections = 5, kPer = 60;
    TempDir dir;
    const std::string root = dir / "Fav";
    fs::create_directories(root);
    CatalogueDocument doc(dir.path());

    // Exports the links tagged `tag` in a child that ends as `ending` says.
    auto run = [&](const std::string& tag, test::Ending ending = {}) {
        fill(doc, kSections, kPer, tag);
        return test::runInChild([&] { return [&] { ExportFavorites(root, doc); }; }, ending);
    };
    // Every shortcut is what it was before the export of `tag` or what that export writes.
    auto wholly = [&](const std::map<std::string, std::string>& before, const std::string& tag,
                      Lines* hidden) {
        const auto fresh = exported(kSections, kPer, tag);
        const auto now = files(root, hidden);
        ASSERT_EQ(now.size(), before.size()) << tag;
        for (const auto& [rel, bytes] : now)
            EXPECT_TRUE(bytes == before.at(rel) || bytes == fresh.at(rel)) << tag << ": " << rel;
    };

    const test::ChildEnd first = run("first");
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(files(root), exported(kSections, kPer, "first"));

    // Killed for certain inside the first shortcut's write: a temporary is left.
    {
        const auto before = files(root);
        EXPECT_EQ(run("cut", {.fileSizeLimit = 8}).signal, SIGXFSZ);
        Lines hidden;
        wholly(before, "cut", &hidden);
        EXPECT_NE(hidden, Lines{});
    }
    // Killed at moments from the start of the export to a little past its usual end.
    constexpr int kKills = 10;
    for (int i = 0; i < kKills; ++i) {
        const std::string tag = "kill" + std::to_string(i);
        const auto before = files(root);
        run(tag, {.killAfter = first.took * i / (kKills - 2)});
        wholly(before, tag, nullptr);
    }
    EXPECT_TRUE(run("last").finished);
    Lines hidden;
    EXPECT_EQ(files(root, &hidden), exported(kSections, kPer, "last"));
    EXPECT_EQ(hidden, Lines{});
}

}  // namespace
}  // namespace mirel
