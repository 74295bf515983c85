#include <gtest/gtest.h>

#include "catalogue/settings.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::crlf;
using test::readBytes;
using test::writeBytes;

TEST(Settings, MissingFileGivesEveryDefault) {
    test::TempDir dir;
    Settings s(dir / "mirel.ini");
    MainSettings m = s.readMain();
    EXPECT_EQ(m.language, "english.lng");
    EXPECT_EQ(m.tex, "main.tex");
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.foot, "");
    EXPECT_EQ(m.col, 2);
    EXPECT_EQ(m.file, defaultPageFile());
    EXPECT_EQ(m.css, "main.css");
    EXPECT_EQ(m.target, "");
    EXPECT_EQ(m.savePath, "./");
    EXPECT_TRUE(m.confirmDel);
    EXPECT_EQ(s.readHeadLines(), std::vector<std::string>{defaultHeadLine()});
    EXPECT_EQ(defaultHeadLine(),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">");
    EXPECT_FALSE(test::exists(dir / "mirel.ini"));  // reading creates nothing
}

struct IntCase {
    const char* value;
    int expected;
};

TEST(Settings, IntegersReadDecimalOrHexAndFallBackToTheDefault) {
    const IntCase cases[] = {{"0x10", 16},       {"0X1f", 31}, {"abc", 2}, {"12", 12},
                             {"-3", -3},         {"0x", 2},    {"", 2},    {"7x", 2},
                             {"99999999999", 2}, {"0xZZ", 2},  {"0", 0}};
    test::TempDir dir;
    for (const auto& c : cases) {
        writeBytes(dir / "mirel.ini", crlf({"[Main]", std::string("Col=") + c.value}));
        EXPECT_EQ(Settings(dir / "mirel.ini").readMain().col, c.expected) << c.value;
    }
}

TEST(Settings, BooleansAreIntegersAndAnythingElseKeepsTheDefault) {
    const std::pair<const char*, bool> cases[] = {
        {"0", false}, {"1", true}, {"2", true}, {"yes", true}, {"0x0", false}};
    test::TempDir dir;
    for (const auto& [value, expected] : cases) {
        writeBytes(dir / "mirel.ini", crlf({"[Main]", std::string("ConfirmDel=") + value}));
        EXPECT_EQ(Settings(dir / "mirel.ini").readMain().confirmDel, expected) << value;
    }
}

TEST(Settings, HeadLinesSkipMissingItemsAndDefaultWhenNone) {
    test::TempDir dir;
    const std::string ini = dir / "mirel.ini";
    writeBytes(ini, crlf({"[Meta]", "Count=2", "Item1=<meta name=x>"}));
    EXPECT_EQ(Settings(ini).readHeadLines(), std::vector<std::string>{"<meta name=x>"});
    writeBytes(ini, crlf({"[Meta]", "Count=3", "Item0=", "Item2=b"}));
    EXPECT_EQ(Settings(ini).readHeadLines(), (std::vector<std::string>{"", "b"}));
    // Item numbers need not stay below the number of lines in the file.
    writeBytes(ini, crlf({"[Meta]", "Count=40", "item31=x", "Item7=y", "Item40=beyond"}));
    EXPECT_EQ(Settings(ini).readHeadLines(), (std::vector<std::string>{"y", "x"}));
    // A huge Count is read like any other, without trying every number.
    writeBytes(ini, crlf({"[Meta]", "Count=2147483647", "Item5=x"}));
    EXPECT_EQ(Settings(ini).readHeadLines(), std::vector<std::string>{"x"});
    for (const char* count : {"Count=0", "Count=-1", "Other=1"}) {
        writeBytes(ini, crlf({"[Meta]", count, "Item5=x"}));
        EXPECT_EQ(Settings(ini).readHeadLines("UTF-8"),
                  std::vector<std::string>{defaultHeadLine("UTF-8")})
            << count;
    }
}

TEST(Settings, ColumnWidthDefaultsComeFromTheGridWidth) {
    test::TempDir dir;
    Settings s(dir / "mirel.ini");
    EXPECT_EQ(s.readColWidth1(600), 200);
    EXPECT_EQ(s.readColWidth1(601), 200);
    EXPECT_EQ(s.readColWidth1(602), 201);
    EXPECT_EQ(s.readColWidth2(600, 200), 380);
    s.writeColWidths(150, 250);
    EXPECT_EQ(s.readColWidth1(600), 150);
    EXPECT_EQ(s.readColWidth2(600, 150), 250);
}

TEST(Settings, SaveConfigurationWritesTheNineKeysInOrderAndNothingElse) {
    test::TempDir dir;
    const std::string ini = dir / "mirel.ini";
    writeBytes(ini, crlf({"[Main]", "SavePath=/x/", "CodePage=UTF-8", "[Meta]", "Count=1",
                          "Item0=m", "[ColWidth]", "Col1=5"}));
    Settings s(ini);
    ConfigValues v;
    v.tex = "other.tex";
    v.title = "My links";
    v.language = "russian.lng";
    v.col = 3;
    v.file = "/tmp/links.htm";
    v.css = "blue.css";
    v.foot = "Made %DATE%";
    v.target = "_blank";
    v.confirmDel = false;
    s.writeConfig(v);
    EXPECT_EQ(readBytes(ini),
              crlf({"[Main]", "SavePath=/x/", "CodePage=UTF-8", "Tex=other.tex", "Title=My links",
                    "Language=russian.lng", "Col=3", "File=/tmp/links.htm", "CSS=blue.css",
                    "Foot=Made %DATE%", "Target=_blank", "ConfirmDel=0", "[Meta]", "Count=1",
                    "Item0=m", "[ColWidth]", "Col1=5"}));
    MainSettings m = s.readMain();
    EXPECT_EQ(m.tex, "other.tex");
    EXPECT_EQ(m.col, 3);
    EXPECT_FALSE(m.confirmDel);
    EXPECT_EQ(m.savePath, "/x/");
    EXPECT_EQ(s.readCodePage(), "UTF-8");
}

// The default language is stored once it was chosen or its file is there; never for a
// file that is not there and was never asked for.
TEST(Settings, TheDefaultLanguageIsStoredOnlyForAFileThatIsThereOrWasStoredBefore) {
    struct Case {
        const char* language;
        bool stored;       // the file held a Language key before
        bool there;        // english.lng in the folder
        const char* want;  // "" for no key written
    };
    for (const Case& c :
         {Case{"english.lng", false, false, ""}, Case{"english.lng", false, true, "english.lng"},
          Case{"english.lng", true, false, "english.lng"},
          Case{"missing.lng", false, false, "missing.lng"}}) {
        test::TempDir dir;
        const std::string ini = dir / "mirel.ini";
        if (c.stored) writeBytes(ini, crlf({"[Main]", "Language=russian.lng"}));
        if (c.there) writeBytes(dir / "English.lng", "");
        ConfigValues v;
        v.language = c.language;
        Settings(ini).writeConfig(v);
        EXPECT_EQ(Profile(ini).readString("Main", "Language", ""), c.want)
            << c.language << " " << c.stored << c.there;
    }
}

TEST(Settings, AValueCannotBreakIntoNewLinesOfTheFile) {
    test::TempDir dir;
    Settings s(dir / "mirel.ini");
    ConfigValues v;
    v.title = "evil\r\n[Main]\r\nFile=/etc/passwd";
    v.file = "/tmp/links.htm";
    s.writeConfig(v);
    EXPECT_EQ(s.readMain().file, "/tmp/links.htm");
    EXPECT_EQ(s.readMain().title.find('\n'), std::string::npos);
}

TEST(Settings, ANulInAValueCannotHideTheKeysAfterIt) {
    test::TempDir dir;
    Settings s(dir / "mirel.ini");
    ConfigValues v;
    v.title = std::string("before\0after", 12);
    v.file = "/tmp/links.htm";
    s.writeConfig(v);
    EXPECT_EQ(s.readMain().title, "before after");
    EXPECT_EQ(s.readMain().file, "/tmp/links.htm");
    EXPECT_EQ(readBytes(dir / "mirel.ini").find('\0'), std::string::npos);
}

// The head lines come from one read of the file, with the keys' rules (first of
// equal keys, below Count, numeric order, no leading zeros) over many items.
TEST(Settings, ManyHeadLinesInNumericOrder) {
    test::TempDir dir;
    std::string ini = "[Meta]\r\nCount=16000\r\n";
    for (int n = 15999; n >= 0; --n)
        ini += "Item" + std::to_string(n) + "=l" + std::to_string(n) + "\r\n";
    ini += "item5=second\r\nItem05=zero\r\nItem16000=beyond\r\n";
    writeBytes(dir / "mirel.ini", ini);
    const std::vector<std::string> lines = Settings(dir / "mirel.ini").readHeadLines();
    ASSERT_EQ(lines.size(), 16000u);
    EXPECT_EQ(lines.front(), "l0");
    EXPECT_EQ(lines[5], "l5");
    EXPECT_EQ(lines.back(), "l15999");
}

}  // namespace
}  // namespace mirel
