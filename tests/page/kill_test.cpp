// A write killed at any moment loses nothing: a child process replaces a large
// catalogue, page or settings file through the program's own code and is killed
// (SIGKILL) at many points of the write. Each time the file must be wholly old or
// wholly new, and the next run must succeed and leave no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "page/page.h"
#include "support/killedchild.h"
#include "support/testutil.h"

namespace mirel {
namespace {

struct Writer {
    const char* name;
    std::string file;                                                  // the file that is replaced
    std::function<void(const std::string&)> setUp;                     // writes the old files
    std::function<std::function<void()>(const std::string&)> prepare;  // reads; returns the write
};

std::string bigCatalogue() {
    std::string s;
    for (int sec = 0; sec < 200; ++sec) {
        s += "[Section " + std::to_string(sec) + "|st]\r\n";
        for (int l = 0; l < 150; ++l)
            s += "https://example.org/" + std::to_string(sec) + "/" + std::to_string(l) +
                 "|Title " + std::to_string(l) + "|A description of the link\r\n";
        s += "\r\n";
    }
    return s;
}

const Writer kWriters[] = {
    {"catalogue", "main.tex",
     [](const std::string& dir) { test::writeBytes(dir + "main.tex", bigCatalogue()); },
     [](const std::string& dir) -> std::function<void()> {
         auto doc = std::make_shared<CatalogueDocument>(dir);
         doc->LoadRazdels();
         doc->AddToMain("Section 0|st", {"https://new.example.org/|New"});
         return [doc] { doc->SaveMain(); };
     }},
    {"page", "links.htm",
     [](const std::string& dir) {
         test::writeBytes(dir + "main.tex", bigCatalogue());
         test::writeBytes(dir + "links.htm", "the old page\r\n");
     },
     [](const std::string& dir) -> std::function<void()> {
         auto doc = std::make_shared<CatalogueDocument>(dir);
         doc->LoadRazdels();
         return [doc, dir] { writePage(pageInputFor(*doc), dir + "links.htm"); };
     }},
    {"settings", "mirel.ini",
     [](const std::string& dir) {
         std::string ini = "[Main]\r\nTitle=old\r\n[Meta]\r\nCount=60000\r\n";
         for (int n = 0; n < 60000; ++n)
             ini += "Item" + std::to_string(n) + "=<meta name=\"n\" content=\"x\">\r\n";
         test::writeBytes(dir + "mirel.ini", ini);
     },
     [](const std::string& dir) -> std::function<void()> {
         return [dir] { Profile(dir + "mirel.ini").writeString("Main", "Title", "new"); };
     }},
};

test::ChildEnd runChild(const Writer& w, const std::string& dir, test::Ending ending = {}) {
    return test::runInChild([&w, &dir] { return w.prepare(dir); }, ending);
}

TEST(KilledWrite, FileIsWhollyOldOrNewAndNoTemporaryIsLeft) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        test::TempDir dir;
        w.setUp(dir.path());
        const std::string path = dir / w.file;
        const std::string oldBytes = test::readBytes(path);
        // A whole run first: the new content and how long its write takes.
        const test::ChildEnd whole = runChild(w, dir.path());
        ASSERT_TRUE(whole.finished);
        const std::string newBytes = test::readBytes(path);
        ASSERT_NE(newBytes, oldBytes);

        // Killed for certain inside the write: the file is still old and the temporary
        // is left behind for the next run to sweep.
        test::writeBytes(path, oldBytes);
        const test::ChildEnd cut = runChild(w, dir.path(), {.fileSizeLimit = newBytes.size() / 2});
        EXPECT_EQ(cut.signal, SIGXFSZ);
        EXPECT_EQ(test::readBytes(path), oldBytes);
        EXPECT_NE(test::hiddenNames(dir.path()), std::vector<std::string>{});

        // Killed at moments from the start of the write to a little past its usual end.
        constexpr int kKills = 20;
        for (int i = 0; i < kKills; ++i) {
            test::writeBytes(path, oldBytes);
            runChild(w, dir.path(), {.killAfter = whole.took * i / (kKills - 4)});
            const std::string now = test::readBytes(path);
            EXPECT_TRUE(now == oldBytes || now == newBytes)
                << "kill " << i << ": the file holds " << now.size() << " bytes of neither";
        }
        // The next run trips over nothing and sweeps what the killed ones left.
        test::writeBytes(path, oldBytes);
        EXPECT_TRUE(runChild(w, dir.path()).finished);
        EXPECT_EQ(test::readBytes(path), newBytes);
        EXPECT_EQ(test::hiddenNames(dir.path()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace mirel
