#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "fakecomponents.h"
#include "lang/language.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel::test {
namespace {

// "Новый" and "Файл" in windows-1251.
const std::string kNovy = "\xCD\xEE\xE2\xFB\xE9";
const std::string kFail = "\xD4\xE0\xE9\xEB";

class Translator : public ::testing::Test {
protected:
    TempDir dir;
    FakeWindow window;
    TLanguage lang{&window};

    void useFile(const std::string& name, const std::vector<std::string>& lines) {
        writeBytes(dir / name, crlf(lines));
        lang.setLanguageFile(dir / name);
    }
    // One pass with `paths` over a file holding `lines`.
    void pass(const std::vector<std::string>& paths, const std::vector<std::string>& lines) {
        lang.setProperties(paths);
        useFile("t.lng", lines);
        lang.Translate();
    }
};

TEST_F(Translator, KeysAndNamesWithoutRegardToCase) {
    struct Case {
        const char* path;  // in Properties
        const char* key;   // in the file
    };
    const Case cases[] = {
        {"Form1.btNew1.Hint", "Form1.btNew1.Hint"},
        {"Form1.btNew1.Hint", "form1.BTNEW1.hint"},
        {"Form1.btnew1.hint", "Form1.btnew1.hint"},
        {"Form1. btNew1 .Hint", "Form1. btNew1 .Hint"},  // heads trimmed, key as listed
    };
    for (const Case& c : cases) {
        FakeComponent& b = window.control("btNew1", "", "New item");
        pass({c.path}, {"[translations]", std::string(c.key) + " = " + kNovy});
        EXPECT_EQ(b.text("Hint"), kNovy) << c.path << " / " << c.key;
        window.owned.clear();
    }
}

TEST_F(Translator, TildeIsATabInTranslationsOnly) {
    FakeComponent& m = window.control("mnStart", "&Start");
    pass({"Form1.MainMenu1.mnStart.Caption"},
         {"[Translations]", "Form1.MainMenu1.mnStart.Caption=&Start~F2", "[Messages]", "URL=A~B"});
    EXPECT_EQ(m.text("Caption"), "&Start\tF2");
    EXPECT_EQ(lang.MessageText("URL"), "A~B");
}

TEST_F(Translator, EmptyOrMissingValuesKeepTheText) {
    FakeComponent& a = window.control("SohoLabel1", "Header");
    FakeComponent& b = window.control("SohoLabel2", "Cols");
    const std::vector<std::string> paths = {"Form1.SohoLabel1.Caption", "Form1.SohoLabel2.Caption"};
    pass(paths, {"[Translations]", "Form1.SohoLabel1.Caption=", "Form1.SohoLabel2.Caption=\"\""});
    EXPECT_EQ(a.text("Caption"), "Header");
    EXPECT_EQ(b.text("Caption"), "Cols");
    EXPECT_EQ(window.sets, 0);

    // A switch to a file without the key does not bring the first text back.
    pass(paths, {"[Translations]", "Form1.SohoLabel1.Caption=" + kFail});
    useFile("other.lng", {"[Translations]", "Form1.SohoLabel2.Caption=Cols"});
    lang.Translate();
    EXPECT_EQ(a.text("Caption"), kFail);
}

TEST_F(Translator, EveryHeadIsLookedUpInTheWindow) {
    FakeComponent& label = window.control("Label1", "IE Explorer");
    FakeComponent& file = window.control("mnFile", "&File");
    window.control("MainMenu1");
    pass({"frColor.Label1.Caption", "Form1.MainMenu1.mnFile.Caption"},
         {"[Translations]", "frColor.Label1.Caption=" + kNovy,
          "Form1.MainMenu1.mnFile.Caption=" + kFail});
    EXPECT_EQ(label.text("Caption"), kNovy);
    EXPECT_EQ(file.text("Caption"), kFail);
}

TEST_F(Translator, TheLastHeadDecides) {
    FakeComponent& target = window.control("mnFile", "&File");
    FakeComponent& other = window.control("Other", "x");
    // "Nowhere" names nothing, yet "mnFile" after it is found; the window's own name
    // finds nothing, so a path ending there changes nothing.
    pass({"Nowhere.mnFile.Caption", "mnFile.Form1.Caption", "Other.Caption"},
         {"[Translations]", "Nowhere.mnFile.Caption=A", "mnFile.Form1.Caption=B",
          "Other.Caption=C"});
    EXPECT_EQ(target.text("Caption"), "A");
    EXPECT_EQ(other.text("Caption"), "C");
}

TEST_F(Translator, PathsThatNameNoControlChangeNothing) {
    for (const char* name : {"TabSheet1", "TbLink", "TabSheet2", "tbGrid", "SohoLabel7"})
        window.control(name, "keep");
    std::vector<std::string> lines = {"[Translations]"};
    for (const std::string& p : mainWindowPaths()) lines.push_back(p + "=X");
    const std::vector<std::string> paths = {"Form1.TabSheet3.Caption",
                                            "Form1.TabSheet4.Caption",
                                            "Form1.nnCompat.Caption",
                                            "Form1.SohoLabel1.Nope",
                                            "   ",
                                            ""};
    pass(paths, lines);
    EXPECT_EQ(window.sets, 0);
    for (auto& c : window.owned) EXPECT_EQ(c->text("Caption"), "keep") << c->name;
}

TEST_F(Translator, ThePathsOfTheMainWindow) {
    // The window's first design translated these, in this order (a pass that stops at a
    // bad value has done those before it); the paths of newer controls follow, once each.
    // clang-format off
    const std::vector<std::string> original = {
        "Form1.SohoLabel1.Caption", "Form1.SohoLabel2.Caption", "Form1.SohoLabel3.Caption",
        "Form1.SohoLabel4.Caption", "Form1.SohoLabel5.Caption", "Form1.SohoLabel6.Caption",
        "Form1.SohoLabel8.Caption", "Form1.TabSheet1.Caption", "Form1.TbLink.Caption",
        "Form1.TabSheet2.Caption", "Form1.TabSheet3.Caption", "Form1.TabSheet4.Caption",
        "Form1.btClip.Hint", "Form1.btDel1.Hint", "Form1.btDel2.Hint", "Form1.btDown1.Hint",
        "Form1.btDown2.Hint", "Form1.btUp1.Hint", "Form1.btUp2.Hint", "Form1.btNew1.Hint",
        "Form1.btNew2.Hint", "Form1.btExit.Hint", "Form1.btExport.Hint", "Form1.btClose.Caption",
        "Form1.btRefresh.Hint", "Form1.btRefRazd.Hint", "Form1.btSaveCss.Hint",
        "Form1.btAddStyle.Hint", "Form1.btStart.Hint", "Form1.btSave.Hint", "Form1.btColor.Hint",
        "Form1.btClose.Hint", "Form1.btAbout.Hint", "Form1.nnCompat.Caption",
        "Form1.MainMenu1.mnFile.Caption", "Form1.MainMenu1.btHelp.Caption",
        "Form1.MainMenu1.mnStart.Caption", "Form1.MainMenu1.mnSave.Caption",
        "Form1.MainMenu1.mnExit.Caption", "Form1.MainMenu1.mnAbout.Caption",
        "Form1.MainMenu1.mnHelp.Caption", "Form1.MainMenu1.mnHome.Caption",
        "Form1.MainMenu1.mnAutor.Caption", "Form1.MainMenu1.mnCss.Caption",
        "Form1.MainMenu1.mnAddStyle.Caption", "Form1.MainMenu1.mnSaveCss.Caption",
        "Form1.MainMenu1.mnSaveAsCss.Caption", "Form1.MainMenu1.mnSetStart.Caption",
        "Form1.RxPopupMenu1.mnEdit1.Caption", "Form1.RxPopupMenu1.mnNew1.Caption",
        "Form1.RxPopupMenu1.mnDel1.Caption", "Form1.RxPopupMenu1.mnSave1.Caption",
        "Form1.RxPopupMenu2.btNew.Caption", "Form1.RxPopupMenu2.btDel.Caption",
        "Form1.RxPopupMenu2.btSave1.Caption", "Form1.RxPopupMenu2.btExport.Caption",
        "Form1.RxPopupMenu2.btStyle.Caption", "Form1.RxPopupMenu2.btRefresh.Caption",
        "Form1.RxPopupMenu2.btRename.Caption", "Form1.RxPopupMenu3.btAdd.Caption",
        "Form1.RxPopupMenu3.btStart1.Caption", "Form1.RxPopupMenu3.btShow.Caption",
        "Form1.RxPopupMenu3.btExit.Caption", "Form1.tbGrid.Caption", "Form1.tbText.Caption",
        "Form1.Import.Caption", "Form1.Export.Caption", "Form1.ImportText.Caption",
        "Form1.ExportText.Caption", "frColor.Label1.Caption", "Form1.SohoLabel7.Caption",
        "Form1.ConfirmDel.Caption"};
    // clang-format on
    const auto& paths = mainWindowPaths();
    ASSERT_GE(paths.size(), original.size());
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + original.size()), original);
    std::set<std::string> seen;
    for (const std::string& p : paths) {
        std::string folded = p;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(folded).second) << p << " is listed twice";
    }
}

TEST_F(Translator, APathWithoutAPointAddressesTheApplication) {
    window.app.props["Title"] = std::string("mirel");
    pass({"Title"}, {"[Translations]", "Title=" + kNovy});
    EXPECT_EQ(window.app.text("Title"), kNovy);
}

TEST_F(Translator, SeparatorTrimmingRule) {
    struct Case {
        std::string separator, stored, value;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", ",", "a, b,,c,", {"a", "b", "", "c"}},
        {" ", ",", "a,b, ", {"a", "b"}},
        {"\t", ",", ",a", {"", "a"}},
        {" ; ", " ; ", "one ; two;three ;  ; four", {"one", "two;three", "", "four"}},
        {";", ";", "x;y;", {"x", "y"}},
        {"--", "--", "a--b----c", {"a", "b", "", "c"}},
    };
    for (const Case& c : cases) {
        lang.setSeparator(c.separator);
        EXPECT_EQ(lang.Separator(), c.stored) << "[" << c.separator << "]";
        EXPECT_EQ(lang.splitItems(c.value), c.items) << c.value;
    }
}

TEST_F(Translator, ListAndIntegerProperties) {
    FakeComponent& box = window.add(
        "target",
        {{"Items", std::vector<std::string>{"old"}}, {"Width", 10}, {"Ratio", OtherValue{1.5}}});
    lang.setSeparator(" ; ");
    pass({"Form1.target.Items", "Form1.target.width", "Form1.target.Ratio"},
         {"[Translations]", "Form1.target.Items=\"_blank ; _top ; \"", "Form1.target.Width=-250",
          "Form1.target.Ratio=2"});
    EXPECT_EQ(std::get<std::vector<std::string>>(*box.find("Items")),
              (std::vector<std::string>{"_blank", "_top"}));
    EXPECT_EQ(std::get<int>(*box.find("Width")), -250);
    EXPECT_EQ(std::get<OtherValue>(*box.find("Ratio")), OtherValue{1.5}) << "other kinds untouched";
}

TEST_F(Translator, AnInvalidIntegerEndsThePass) {
    const std::string bad[] = {"12x", " 5", "0x10", "99999999999", "+"};
    for (const std::string& value : bad) {
        window.owned.clear();
        FakeComponent& before = window.control("Label1", "a");
        FakeComponent& spin = window.add("col", {{"Value", 2}});
        FakeComponent& after = window.control("Label2", "b");
        int befores = 0, afters = 0;
        lang.OnBeforeTranslation = [&](TLanguage&) { ++befores; };
        lang.OnAfterTranslation = [&](TLanguage&) { ++afters; };
        lang.setProperties({"Form1.Label1.Caption", "Form1.col.Value", "Form1.Label2.Caption"});
        useFile("t.lng", {"[Translations]", "Form1.Label1.Caption=A",
                          "Form1.col.Value=\"" + value + "\"", "Form1.Label2.Caption=B"});
        try {
            lang.Translate();
            ADD_FAILURE() << value << " was taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "'" + value + "' is not a valid integer value");
        }
        EXPECT_EQ(before.text("Caption"), "A");
        EXPECT_EQ(std::get<int>(*spin.find("Value")), 2);
        EXPECT_EQ(after.text("Caption"), "b") << value;
        EXPECT_EQ(afters, 0);
        EXPECT_EQ(befores, 1);
    }
}

TEST_F(Translator, TheFileIsReadAnewForEveryPass) {
    FakeComponent& b = window.control("btSave", "", "Save");
    pass({"Form1.btSave.Hint"},
         {"[Translations]", "Form1.btSave.Hint=one", "[Messages]", "Input=in1"});
    EXPECT_EQ(b.text("Hint"), "one");
    EXPECT_EQ(lang.MessageText("Input"), "in1");
    writeBytes(dir / "t.lng",
               crlf({"[Translations]", "Form1.btSave.Hint=two", "[Messages]", "Input=in2"}));
    lang.Translate();
    EXPECT_EQ(b.text("Hint"), "two");
    EXPECT_EQ(lang.MessageText("Input"), "in2");
}

TEST_F(Translator, NoFileChangesNothingAndMessagesReadAsTheirKeys) {
    FakeComponent& b = window.control("btSave", "", "Save");
    lang.setProperties({"Form1.btSave.Hint"});
    lang.setLanguageFile(dir / "missing.lng");
    lang.Translate();
    EXPECT_EQ(b.text("Hint"), "Save");
    for (const char* key : {"URL", "Description", "Input"}) EXPECT_EQ(lang.MessageText(key), key);
    useFile("nomsg.lng", {"[Translations]", "Form1.btSave.Hint=x"});
    EXPECT_EQ(lang.MessageText("URL"), "URL");
}

TEST_F(Translator, MessagesGoThroughTheProfileRules) {
    const std::string longText(1500, 'x');
    useFile("m.lng", {"[MESSAGES]", "  url  =  'Adresse'  ", "Description=\"" + kNovy + "\"",
                      "Input=" + longText, "input=second"});
    EXPECT_EQ(lang.MessageText("URL"), "Adresse");
    EXPECT_EQ(lang.MessageText("Description"), kNovy);
    EXPECT_EQ(lang.MessageText("Input"), std::string(1023, 'x'));
}

TEST_F(Translator, AutoTranslateRunsOnAChangeOfFileOnly) {
    FakeComponent& b = window.control("btSave", "", "Save");
    writeBytes(dir / "a.lng", crlf({"[Translations]", "Form1.btSave.Hint=A"}));
    writeBytes(dir / "b.lng", crlf({"[Translations]", "Form1.btSave.Hint=B"}));
    int passes = 0;
    lang.OnBeforeTranslation = [&](TLanguage&) { ++passes; };
    lang.setProperties({"Form1.btSave.Hint"});
    lang.setLanguageFile(dir / "a.lng");
    EXPECT_EQ(passes, 0) << "off by default";
    lang.setAutoTranslate(true);
    lang.setLanguageFile(dir / "b.lng");
    EXPECT_EQ(b.text("Hint"), "B");
    lang.setLanguageFile(dir / "b.lng");
    EXPECT_EQ(passes, 1) << "the same name again";
    lang.setLanguageFile(dir / "A.lng");  // another text, though no such file
    EXPECT_EQ(passes, 2);
}

TEST_F(Translator, OnTranslateSeesTheOldTextAndMayChangeTheNew) {
    FakeComponent& b = window.control("btSave", "", "Save");
    window.add("col", {{"Value", 1}});
    std::vector<std::string> seen;
    lang.OnTranslate = [&](TLanguage&, ComponentRef, const std::string& property,
                           const std::string& old, std::string& value) {
        seen.push_back(property + ":" + old + ">" + value);
        if (property == "Hint") value += "!";
    };
    pass({"Form1.btSave.Hint", "Form1.col.Value", "Form1.btSave.Missing"},
         {"[Translations]", "Form1.btSave.Hint=New~x", "Form1.col.Value=3",
          "Form1.btSave.Missing=m"});
    EXPECT_EQ(b.text("Hint"), "New\tx!");
    EXPECT_EQ(seen, (std::vector<std::string>{"Hint:Save>New\tx", "Value:>3", "Missing:>m"}));
}

// The texts beyond the window's own paths: each name is looked up inside the one
// before it, so two dialogs may each have a "sohoLabel1".
TEST_F(Translator, ControlPathsNameAWindowAndThenWhatIsInsideIt) {
    auto inside = [&](const char* name, const char* within, const char* caption) -> FakeComponent& {
        FakeComponent& c = window.control(name, caption);
        c.within = within;
        return c;
    };
    FakeComponent& dialog = window.control("frNewRazdel", "New Line");
    dialog.window = true;
    window.control("frAbout", "About").window = true;
    FakeComponent& label = inside("sohoLabel1", "frNewRazdel", "Section");
    FakeComponent& author = inside("sohoLabel1", "frAbout", "Author");
    FakeComponent& deep = inside("Label9", "sohoLabel1", "deep");
    FakeComponent& spin = window.add("fz1", {{"Caption", 5}});
    spin.within = "frNewRazdel";
    FakeComponent& untouched = inside("edit", "frNewRazdel", "keep");

    lang.setControlPaths({"frNewRazdel.Caption", "FRNEWRAZDEL.sohoLabel1.caption",
                          "frAbout.sohoLabel1.Caption", "frNewRazdel.fz1.Caption",
                          "frNewRazdel.edit.Caption", "frMissing.sohoLabel1.Caption",
                          "sohoLabel1.Caption", "frNewRazdel.sohoLabel1.Label9.Caption"});
    useFile("c.lng", {"[Controls]", "frNewRazdel.Caption=" + kNovy,
                      "frNewRazdel.sohoLabel1.Caption=A~B", "frAbout.sohoLabel1.Caption=" + kFail,
                      "frNewRazdel.fz1.Caption=7", "frNewRazdel.edit.Caption=",
                      "frMissing.sohoLabel1.Caption=x", "sohoLabel1.Caption=no window",
                      "frNewRazdel.sohoLabel1.Label9.Caption=z", "frNewRazdel.unlisted.Caption=u",
                      "[Translations]", "frAbout.sohoLabel1.Caption=from the other section"});
    lang.TranslateControls();
    EXPECT_EQ(dialog.text("Caption"), kNovy);
    EXPECT_EQ(label.text("Caption"), "A\tB");
    EXPECT_EQ(author.text("Caption"), kFail);
    EXPECT_EQ(deep.text("Caption"), "z");
    EXPECT_EQ(std::get<int>(*spin.find("Caption")), 5) << "only texts are set";
    EXPECT_EQ(untouched.text("Caption"), "keep") << "an empty value keeps the text";

    // The window's own pass never reads this section.
    lang.setProperties({"Form1.sohoLabel1.Caption"});
    lang.Translate();
    EXPECT_EQ(label.text("Caption"), "A\tB");
}

TEST_F(Translator, MessagesFoundOrNotAndTheFilesLocale) {
    useFile("m.lng", {"[Messages]", "Done=" + kNovy, "Empty=", "[Language]", " Locale = ru "});
    EXPECT_EQ(lang.FindMessage("done"), kNovy);
    EXPECT_EQ(lang.FindMessage("Empty"), "");
    EXPECT_EQ(lang.FindMessage("Missing"), std::nullopt);
    EXPECT_EQ(lang.Locale(), "ru");
    useFile("none.lng", {"[Messages]", "Done=x"});
    EXPECT_EQ(lang.Locale(), "");
}

}  // namespace
}  // namespace mirel::test
