/*
 * Drives CatalogueDocument through its life on disk: load a catalogue file, change it, save it,
 * switch to another file, with each test in a temporary folder of its own. The document keeps the
 * catalogue together with separate lists of section names and styles, and the tests pin down which
 * calls keep these in step and which rebuild the lists. Saving is checked by the bytes of the file
 * and of its .bak copy, including after a failed load, a NUL in the file and a save without
 * changes. Further tests cover the conversion of a main.txt with one text file per section into a
 * single Main.tex.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;
using test::exists;
using test::readBytes;
using test::writeBytes;

TEST(Document, MissingFileIsCreatedAsTheDefaultCatalogue) {
    test::TempDir dir;
    CatalogueDocument doc(dir.path());
    // Loading writes the default file when there is none, and the section read back shows that the
    // same lines were loaded too.
    doc.LoadRazdels();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf(defaultCatalogueLines()));
    EXPECT_EQ(doc.sectionNames(), Lines{"Main"});
    // A section without a style still has an item, an empty one, so both lists have the same
    // length and share their indexes.
    EXPECT_EQ(doc.styleNames(), Lines{""});
    ASSERT_EQ(doc.sections().size(), 1u);
    EXPECT_EQ(doc.sections().at(0).links, Lines{defaultCatalogueLines()[1]});
}

TEST(Document, EmptyFileGivesAnEmptyCatalogue) {
    test::TempDir dir;
    // The file exists, so it is taken as it is: empty is a valid catalogue and the default one is
    // not put in its place.
    writeBytes(dir / "main.tex", "");
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    EXPECT_TRUE(doc.sections().empty());
    EXPECT_TRUE(doc.sectionNames().empty());
}

TEST(Document, FileNameIsFoundWithoutRegardToCase) {
    test::TempDir dir;
    writeBytes(dir / "Main.tex", crlf({"[X]", "x"}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    EXPECT_EQ(doc.sectionNames(), Lines{"X"});
    doc.SaveMain();
    EXPECT_FALSE(exists(dir / "main.tex"));  // the existing file was written, no twin
    EXPECT_EQ(readBytes(dir / "Main.tex"), crlf({"[X]", "x", ""}));
}

TEST(Document, SaveWritesTheLayoutWithCrLf) {
    test::TempDir dir;
    // Mixed line ends and a last line without one. The save ends each line with CR LF and each
    // section with a blank line.
    writeBytes(dir / "main.tex", "[A|blue]\nx\n\n[B]\r\ny");
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    EXPECT_EQ(doc.sectionNames(), (Lines{"A", "B"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"blue", ""}));
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A|blue]", "x", "", "[B]", "y", ""}));
}

TEST(Document, MovesAndRemovalsKeepTheThreeListsInStep) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a", "[B|blue]", "b", "[C]", "c"}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    // The swap and the removal act on the catalogue as well as on the lists, which is why the
    // saved file shows the new order. Index 2 is C both before and after the swap.
    doc.swapSections(0, 1);
    EXPECT_EQ(doc.sectionNames(), (Lines{"B", "A", "C"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"blue", "", ""}));
    doc.removeSection(2);
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[B|blue]", "b", "", "[A]", "a", ""}));
}

TEST(Document, AddToMainRebuildsTheLists) {
    test::TempDir dir;
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    // The section is found by name without regard to case, so the link goes into "Main" and no
    // second section appears. "Sport" is not there yet and is added with its style.
    doc.AddToMain("main", {"X|y"});
    doc.AddToMain("Sport|ie", {"s"});
    EXPECT_EQ(doc.sectionNames(), (Lines{"Main", "Sport"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"", "ie"}));
    EXPECT_EQ(doc.sections().at(0).links.size(), 2u);
}

TEST(Document, SwitchFileToMissingNameReloadsTheCurrentFile) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a"}));
    writeBytes(dir / "other.tex", crlf({"[O]", "o"}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    // Only in memory. The switch to a missing name reads main.tex from disk again, so this section
    // is gone afterwards, and the missing file does not become the current one.
    doc.AddToMain("unsaved", {});
    doc.switchFile("nothing.tex");
    EXPECT_EQ(doc.fileName(), "main.tex");
    EXPECT_EQ(doc.sectionNames(), Lines{"A"});  // unsaved change dropped
    doc.switchFile("other.tex");
    EXPECT_EQ(doc.fileName(), "other.tex");
    EXPECT_EQ(doc.sectionNames(), Lines{"O"});
}

TEST(Document, CatalogueThatFailedToLoadIsNeverWrittenOverItsFile) {
    // Root reads any file, so the unreadable file is tried by an unprivileged child.
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string original = crlf({"[Keep]", "precious|data"});
    writeBytes(dir / "main.tex", original);
    ::chmod((dir / "main.tex").c_str(), 0222);
    // The child gives up its rights for good, so the work is done in a separate process and the
    // test itself keeps the rights it started with. Each failing step has its own exit code, which
    // the parent then reports.
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        // _exit ends the child without running destructors or exit handlers, so the parent's
        // folder object and the test framework are not torn down twice.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        CatalogueDocument doc(dir.path());
        try {
            doc.LoadRazdels();
            _exit(4);  // the read was expected to fail
        } catch (const Error&) {
        }
        // After the failed read the document holds nothing, and a save now would replace the file
        // with an empty catalogue.
        if (!doc.sections().empty()) _exit(5);
        try {
            // The mode set above permits writing and forbids only reading, so the refusal has to
            // come from the document and not from the file's rights.
            doc.SaveMain();
            _exit(6);
        } catch (const Error& e) {
            // The message must name the file, so the user can tell which one could not be read.
            if (std::string(e.what()).find(dir / "main.tex") == std::string::npos) _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod((dir / "main.tex").c_str(), 0644);
    EXPECT_EQ(readBytes(dir / "main.tex"), original);
}

TEST(LegacyConversion, SectionFilesBecomeMainTexAndAreDeleted) {
    test::TempDir dir;
    writeBytes(dir / "main.txt", crlf({"A", "B|blue"}));
    writeBytes(dir / "A.txt", crlf({"a1", "", "a2"}));
    // A.txt is copied under its header with its blank line in place. B has no file and becomes an
    // empty section, and its style stays in the header. The source files are deleted only because
    // the result has taken their place.
    convertFromOld(dir.path());
    EXPECT_EQ(readBytes(dir / "Main.tex"), crlf({"[A]", "a1", "", "a2", "", "[B|blue]", ""}));
    EXPECT_FALSE(exists(dir / "A.txt"));
    EXPECT_FALSE(exists(dir / "main.txt"));
}

// The file of an entry with no section name is ".txt", taken and deleted like the others.
TEST(LegacyConversion, AnEntryWithoutANameTakesTheFileTxt) {
    // Three ways to write an entry without a name. The entry text goes into the header unchanged,
    // so "||" becomes "[||]", while the lines come from ".txt" in each case. A has no file here
    // and stays empty.
    for (const std::string& entry : {std::string(), std::string("|"), std::string("||")}) {
        test::TempDir dir;
        writeBytes(dir / "main.txt", crlf({"A", entry}));
        writeBytes(dir / ".txt", crlf({"x1", "x2"}));
        convertFromOld(dir.path());
        EXPECT_EQ(readBytes(dir / "Main.tex"), crlf({"[A]", "", "[" + entry + "]", "x1", "x2", ""}))
            << entry;
        EXPECT_FALSE(exists(dir / ".txt")) << entry;
        EXPECT_FALSE(exists(dir / "main.txt")) << entry;
    }
}

TEST(LegacyConversion, NothingHappensWithoutAnySectionFile) {
    test::TempDir dir;
    // The list alone is not enough to start a conversion, so main.txt stays and no Main.tex is
    // written.
    writeBytes(dir / "main.txt", crlf({"A", "B|blue"}));
    convertFromOld(dir.path());
    EXPECT_TRUE(exists(dir / "main.txt"));
    EXPECT_FALSE(exists(dir / "Main.tex"));
}

TEST(LegacyConversion, NamesCannotReachOutsideTheProgramFolder) {
    test::TempDir dir;
    ::mkdir((dir / "prog").c_str(), 0755);
    writeBytes(dir / "outside.txt", "secret\r\n");
    // The first entry would lead to outside.txt in the parent folder. That file is neither read
    // nor deleted: its section stays in the result but empty, and A is converted as usual.
    writeBytes(dir / "prog/main.txt", crlf({"../outside", "A"}));
    writeBytes(dir / "prog/A.txt", "a\r\n");
    convertFromOld(dir / "prog/");
    EXPECT_TRUE(exists(dir / "outside.txt"));
    EXPECT_EQ(readBytes(dir / "prog/Main.tex"), crlf({"[../outside]", "", "[A]", "a", ""}));
}

TEST(LegacyConversion, ConvertedCatalogueIsLoadedUnderTheDefaultName) {
    test::TempDir dir;
    writeBytes(dir / "main.txt", crlf({"A"}));
    writeBytes(dir / "A.txt", crlf({"a"}));
    CatalogueDocument doc(dir.path());
    // Converting before loading matters, since a load without any catalogue file would write the
    // default one. The result is called Main.tex and is found because the lookup ignores case.
    doc.ConvertFromOld();
    doc.LoadRazdels();
    EXPECT_EQ(doc.sectionNames(), Lines{"A"});
    EXPECT_FALSE(exists(dir / "main.tex"));  // no default catalogue written beside it
}

// Every save keeps the version it replaces as <catalogue file>.bak, one generation.
TEST(Document, SaveKeepsThePreviousVersionAsBackup) {
    test::TempDir dir;
    writeBytes(dir / "links.tex", crlf({"[A]", "a|1"}));
    CatalogueDocument doc(dir.path());
    doc.setFileName("links.tex");
    doc.LoadRazdels();
    EXPECT_FALSE(doc.cutAtNul());
    EXPECT_EQ(doc.backupPath(), dir / "links.tex.bak");
    doc.AddToMain("B", {"b|2"});
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "links.tex.bak"), crlf({"[A]", "a|1"}));
    // The first saved version, which the next save must move into the backup in place of the
    // original.
    const std::string second = readBytes(dir / "links.tex");
    doc.AddToMain("C", {"c|3"});
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "links.tex.bak"), second);
    // The exact listing also shows that no second backup and no temporary file is left behind.
    EXPECT_EQ(test::listNames(dir.path()),
              (Lines{"links.tex", "links.tex.bak", "xdg-config", "xdg-data"}));
}

// A catalogue is read up to a NUL byte; the untouched original stays as the backup
// through every save of that session, so the lines after the NUL are never lost.
TEST(Document, CatalogueCutAtANulKeepsTheOriginalAsBackup) {
    test::TempDir dir;
    // The length is given because the text holds a NUL, where a plain C string would end: 4 bytes
    // up to and with the NUL, 8 for the "[Lost]" line, 5 for the last one, 17 in all.
    const std::string original = crlf({"[A]", "a|1"}) + std::string("b|2\0[Lost]\r\nx|y\r\n", 17);
    writeBytes(dir / "main.tex", original);
    // This older backup is given up at the first save, since the uncut original is worth more.
    writeBytes(dir / "main.tex.bak", "older backup");
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    EXPECT_TRUE(doc.cutAtNul());
    EXPECT_EQ(doc.cutAtNulNotice(),
              "The catalogue file " + dir / "main.tex" +
                  " holds a NUL byte and was read only up to it. The file as it is now "
                  "will be kept as " +
                  dir / "main.tex.bak" + " when the catalogue is saved.");
    ASSERT_EQ(doc.sections().size(), 1u);
    EXPECT_EQ(doc.sections().at(0).links, (Lines{"a|1", "b|2"}));
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), original);
    doc.LoadRazdels();  // the saved file has no NUL any more
    EXPECT_FALSE(doc.cutAtNul());
    // The flag is clear after the reload, yet the same document must still remember that its
    // backup is the original. Without that, this second save would overwrite the only copy of the
    // lines after the NUL.
    doc.AddToMain("B", {"b"});
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), original);
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A]", "a|1", "b|2", "", "[B]", "b", ""}));

    // A later session rotates again, at its first change.
    CatalogueDocument next(dir.path());
    next.LoadRazdels();
    // Nothing has changed yet, so this save writes nothing and leaves the backup alone.
    next.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), original);
    const std::string before = readBytes(dir / "main.tex");
    next.AddToMain("C", {"c"});
    next.SaveMain();
    // The new document knows nothing of the earlier cut, so its first real save rotates as usual
    // and the original is replaced here.
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), before);
}

// A save that changes no byte writes nothing: the backup still holds the version
// before the last real change. A file whose bytes differ (line ends) is a change.
TEST(Document, SaveThatChangesNothingKeepsFileAndBackup) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a|1", ""}));
    writeBytes(dir / "main.tex.bak", "the version before");
    struct stat before;
    ASSERT_EQ(::stat((dir / "main.tex").c_str(), &before), 0);
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    doc.SaveMain();
    doc.AddToMain("A", {"A|1"});  // the merge finds it there already
    doc.SaveMain();
    struct stat after;
    ASSERT_EQ(::stat((dir / "main.tex").c_str(), &after), 0);
    // Equal bytes would not show a needless write, but a file put in place of the old one has
    // another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written";
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), "the version before");
    EXPECT_FALSE(doc.unsaved());

    // This reads as the same catalogue, so the comparison that decides about writing has to be
    // made on bytes and not on sections and links.
    writeBytes(dir / "main.tex", "[A]\na|1\n");
    doc.LoadRazdels();
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A]", "a|1", ""}));
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), "[A]\na|1\n");
}

TEST(Document, BackupThatCannotBeWrittenStopsTheSave) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]"}));
    // A folder under the backup's name makes the backup fail. The save must throw before it
    // touches main.tex, or the old version would be gone with no copy of it.
    std::filesystem::create_directory(dir / "main.tex.bak");
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    doc.AddToMain("B", {"b"});
    EXPECT_THROW(doc.SaveMain(), Error);
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A]"}));
}

}  // namespace
}  // namespace mirel

namespace mirel {
namespace {

// The section list and the style-name list are what the catalogue held when they were
// rebuilt: a later change of the catalogue alone leaves them, and an item set, moved or
// removed on its own changes only that item.
TEST(Document, ListsHoldTheCatalogueAsItWasWhenBuilt) {
    test::TempDir dir;
    test::writeBytes(dir / "main.tex", test::crlf({"[A|a]", "1", "[B]", "2", "[C|c]", "3"}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    // Changes made through catalogue() bypass the lists, which still show A, and D is missing from
    // them until they are rebuilt.
    doc.catalogue().setEntry(0, "X|x");
    doc.catalogue().merge("D", Lines{"4"});
    EXPECT_EQ(doc.sectionNames(), (Lines{"A", "B", "C"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"a", "", "c"}));

    // The other way round: these two calls change the lists and leave the catalogue's entries as
    // they were.
    doc.setSectionName(1, "Renamed");
    doc.setStyleName(2, "s");
    EXPECT_EQ(doc.sectionNames(), (Lines{"A", "Renamed", "C"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"a", "", "s"}));
    // Works on both at once, by index, although they now differ: the catalogue goes from X, B, C,
    // D to C, B, X, D. Removing index 1 then takes "Renamed" from the lists and B from the
    // catalogue.
    doc.swapSections(0, 2);
    EXPECT_EQ(doc.sectionNames(), (Lines{"C", "Renamed", "A"}));
    doc.removeSection(1);
    EXPECT_EQ(doc.sectionNames(), (Lines{"C", "A"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"s", "a"}));
    // An index past the end throws and does not add an item.
    EXPECT_THROW(doc.setSectionName(5, "x"), std::out_of_range);

    // Rebuilds both lists from the catalogue, which now holds C, X and D. The style "s" set on the
    // list alone is lost and "c" from the entry is back.
    doc.RazdelToMain();
    EXPECT_EQ(doc.sectionNames(), (Lines{"C", "X", "D"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"c", "x", ""}));
}

}  // namespace
}  // namespace mirel
