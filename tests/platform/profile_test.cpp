#include "platform/stores/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/error.h"
#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

TEST(ProfileRead, Rules) {
    TempDir dir;
    std::string path = dir / "mirel.ini";
    test::writeBytes(path,
                     "; comment\r\n"
                     "Tex=outside\r\n"
                     "[ \tmain\t ]\r\n"
                     ";Title=commented\r\n"
                     "no key here\r\n"
                     " \tTitle \t= \t My links \t\r\n"
                     "title=second wins not\r\n"
                     "DQ=\"quoted \"\r\n"
                     "SQ='x'\r\n"
                     "Mixed=\"x'\r\n"
                     "Twice=\"\"a\"\"\r\n"
                     "Empty=\r\n"
                     "Eq=a=b\r\n"
                     "Ru=\xcd\xee\xe2\xee\xf1\xf2\xe8\r\n"
                     "[Other]\r\n"
                     "Col=3\r\n"
                     "[MAIN]\r\n"
                     "Late=in a repeated section\r\n");
    Profile p(path);
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"Main", "TITLE", "My links"},
        {"main", "DQ", "quoted "},
        {"Main", "SQ", "x"},
        {"Main", "Mixed", "\"x'"},
        {"Main", "Twice", "\"a\""},
        {"Main", "Empty", ""},
        {"Main", "Eq", "a=b"},
        {"Main", "Ru", "\xcd\xee\xe2\xee\xf1\xf2\xe8"},
        {"other", "col", "3"},
        {"Main", "Tex", "<def>"},   // a key before any section belongs to none
        {"Main", "Col", "<def>"},   // only in another section
        {"Main", "Late", "<def>"},  // only the first [Main] is read
        {"Main", "no key here", "<def>"},
        {"Main", ";Title", "<def>"},
        {"Missing", "Title", "<def>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.readString(c.section, c.key, "<def>"), c.want) << c.section << "/" << c.key;
    EXPECT_TRUE(p.hasKey("MAIN", "empty"));
    EXPECT_FALSE(p.hasKey("Main", "Late"));
}

TEST(ProfileRead, MissingFileOrFolderGivesDefault) {
    TempDir dir;
    EXPECT_EQ(Profile(dir / "none.ini").readString("Main", "Tex", "main.tex"), "main.tex");
    EXPECT_EQ(Profile(dir.path()).readString("Main", "Tex", "main.tex"), "main.tex");
    EXPECT_FALSE(Profile(dir / "none.ini").hasKey("Main", "Tex"));
}

TEST(ProfileRead, LineEndsReadAlike) {
    TempDir dir;
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        std::string path = dir / "x.ini";
        std::string e = eol;
        test::writeBytes(path, "[A]" + e + "k=1" + e + "[B]" + e + "k=2");
        EXPECT_EQ(Profile(path).readString("b", "K", ""), "2");
        EXPECT_EQ(Profile(path).readString("a", "K", ""), "1");
    }
}

TEST(ProfileRead, LongValueIsCut) {
    TempDir dir;
    std::string value(3000, 'v');
    value[1022] = 'L';
    test::writeBytes(dir / "x.ini", "[Main]\r\nTitle=" + value + "\r\n");
    std::string got = Profile(dir / "x.ini").readString("Main", "Title", "");
    EXPECT_EQ(got.size(), Profile::kMaxValue);
    EXPECT_EQ(got.back(), 'L');
}

TEST(ProfileWrite, CreatesFileAndSection) {
    TempDir dir;
    Profile p(dir / "mirel.ini");
    p.writeString("Main", "Tex", "main.tex");
    EXPECT_EQ(test::readBytes(p.path()), "[Main]\r\nTex=main.tex\r\n");
    p.writeString("ColWidth", "Col1", "100");
    EXPECT_EQ(test::readBytes(p.path()), "[Main]\r\nTex=main.tex\r\n[ColWidth]\r\nCol1=100\r\n");
    EXPECT_EQ(p.readString("colwidth", "col1", ""), "100");
}

// Each case: file before, the write, file after (byte for byte).
TEST(ProfileWrite, KeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        const char *section, *key, *value;
        std::string after;
    } cases[] = {
        {"replace in place keeps the key's spelling and its place",
         "; top\r\n[Main]\r\n  TITLE = old \r\nCol=2\r\n", "main", "Title", "new",
         "; top\r\n[Main]\r\nTITLE=new\r\nCol=2\r\n"},
        {"first of two equal keys is replaced", "[Main]\r\nA=1\r\na=2\r\n", "Main", "A", "9",
         "[Main]\r\nA=9\r\na=2\r\n"},
        {"appended after the last key line, before blank lines and the next section",
         "[Main]\r\nA=1\r\n; note\r\nB=2\r\n\r\n\r\n[Next]\r\nC=3\r\n", "Main", "New", "x",
         "[Main]\r\nA=1\r\n; note\r\nB=2\r\nNew=x\r\n\r\n\r\n[Next]\r\nC=3\r\n"},
        {"section without keys gets the key after its header", "[Main]\r\n\r\n[Next]\r\n", "Main",
         "K", "v", "[Main]\r\nK=v\r\n\r\n[Next]\r\n"},
        {"LF file keeps LF", "[Main]\nA=1\n", "Main", "B", "2", "[Main]\nA=1\nB=2\n"},
        {"CR file keeps CR", "[A]\rx=1\r", "B", "y", "2", "[A]\rx=1\r[B]\ry=2\r"},
        {"missing last line end", "[Main]\r\nA=1", "Main", "B", "2", "[Main]\r\nA=1\r\nB=2\r\n"},
        {"new section after text without a last line end", "[A]\nx=1", "B", "y", "2",
         "[A]\nx=1\n[B]\ny=2\n"},
        {"only the first repeated section is written", "[Main]\r\nA=1\r\n[Main]\r\nB=1\r\n", "Main",
         "B", "2", "[Main]\r\nA=1\r\nB=2\r\n[Main]\r\nB=1\r\n"},
        {"odd bytes elsewhere stay", std::string("x\0y\r\n[Main]\r\nA=1\r\n\xff\r\n", 18), "Main",
         "A", "2", std::string("x\0y\r\n[Main]\r\nA=2\r\n\xff\r\n", 18)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir / "t.ini";
        test::writeBytes(path, c.before);
        Profile(path).writeString(c.section, c.key, c.value);
        EXPECT_EQ(test::readBytes(path), c.after) << c.name;
    }
}

TEST(ProfileWrite, RefusedWriteKeepsFileAndNamesIt) {
    TempDir dir;
    std::string path = dir / "mirel.ini";
    const std::string before = "[Main]\r\nTex=main.tex\r\n";
    test::writeBytes(path, before);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    try {
        Profile(path).writeString("Main", "Tex", "other.tex");
        ADD_FAILURE() << "write to a read-only file succeeded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + ": the file is read-only");
    }
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(ProfileWrite, LineBreaksCannotPlantKeys) {
    TempDir dir;
    std::string path = dir / "mirel.ini";
    const std::string before = "[Main]\r\nTex=main.tex\r\n";
    test::writeBytes(path, before);
    Profile p(path);
    EXPECT_THROW(p.writeString("Main", "SavePath", "/x\n[Main]\nTex=evil/"), Error);
    EXPECT_THROW(p.writeString("Main", "A=B", "1"), Error);
    EXPECT_THROW(p.writeString("M]ain", "A", "1"), Error);
    EXPECT_EQ(test::readBytes(path), before);
}

// A NUL ends the text for every reader: stored, it would hide every later key.
TEST(ProfileWrite, NulIsRefusedLikeALineBreak) {
    TempDir dir;
    std::string path = dir / "mirel.ini";
    const std::string before = "[Main]\r\nTitle=t\r\nFile=/x/links.htm\r\n";
    test::writeBytes(path, before);
    Profile p(path);
    using namespace std::string_literals;
    EXPECT_THROW(p.writeString("Main", "Title", "a\0b"s), Error);
    EXPECT_THROW(p.writeString("Main", "Ti\0tle"s, "a"), Error);
    EXPECT_THROW(p.writeString("Ma\0in"s, "Title", "a"), Error);
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(ProfileRead, SectionGivesEachKeyOnceInFileOrder) {
    TempDir dir;
    std::string path = dir / "mirel.ini";
    test::writeBytes(path,
                     "[Meta]\r\nB = 'x'\r\n;c=1\r\nno key\r\nb=2\r\nA=\"q\"\r\n[meta]\r\nC=3\r\n");
    using KV = std::pair<std::string, std::string>;
    EXPECT_EQ(Profile(path).readSection("META"), (std::vector<KV>{{"B", "x"}, {"A", "q"}}));
    EXPECT_TRUE(Profile(path).readSection("Other").empty());
}
