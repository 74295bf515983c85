#include "platform/stores/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::TempDir;

constexpr const char* kMenuKey =
    "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Add to &Tabrook";

class RegistryTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "reg/registry.reg";
    RegistryStore reg{path};
};

TEST(RegistryPath, FollowsXdgConfigHome) {
    TempDir dir;  // points XDG_CONFIG_HOME into itself
    EXPECT_EQ(RegistryStore::defaultPath(), dir / "xdg-config/mirel/registry.reg");
    EXPECT_EQ(RegistryStore().path(), dir / "xdg-config/mirel/registry.reg");
}

TEST_F(RegistryTest, WritesTheExportFormat) {
    reg.writeString(Hive::CurrentUser, kMenuKey, "", "/opt/mirel/add_to_TB.htm");
    reg.writeDword(Hive::CurrentUser, kMenuKey, "contexts", 34);
    reg.writeString(Hive::ClassesRoot, "mirel.MirelApp\\Clsid", "", "{ECE5F7A2}");
    reg.writeString(Hive::CurrentUser, "A", "Path", "C:\\dir \"q\"");

    EXPECT_EQ(test::readBytes(path),
              test::crlf({"Windows Registry Editor Version 5.00",
                          "",
                          "[HKEY_CURRENT_USER\\A]",
                          "\"Path\"=\"C:\\\\dir \\\"q\\\"\"",
                          "",
                          "[HKEY_CURRENT_USER\\Software]",
                          "",
                          "[HKEY_CURRENT_USER\\Software\\Microsoft]",
                          "",
                          "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer]",
                          "",
                          "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\MenuExt]",
                          "",
                          ("[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet "
                           "Explorer\\MenuExt\\Add to &Tabrook]"),
                          "@=\"/opt/mirel/add_to_TB.htm\"",
                          "\"contexts\"=dword:00000022",
                          "",
                          "[HKEY_CLASSES_ROOT\\mirel.MirelApp]",
                          "",
                          "[HKEY_CLASSES_ROOT\\mirel.MirelApp\\Clsid]",
                          "@=\"{ECE5F7A2}\"",
                          ""}));

    // A second store object reads what the first wrote.
    RegistryStore again(path);
    EXPECT_EQ(again.readString(Hive::CurrentUser, "A", "path"), "C:\\dir \"q\"");
    EXPECT_EQ(again.readDword(Hive::CurrentUser, kMenuKey, "CONTEXTS"), 34u);
    EXPECT_EQ(again.readString(Hive::ClassesRoot, "MIREL.mirelapp\\clsid", ""), "{ECE5F7A2}");
}

TEST_F(RegistryTest, OpenKeyNeverCreates) {
    EXPECT_FALSE(reg.openKey(Hive::CurrentUser, "Software"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "Software", "x"), std::nullopt);
    EXPECT_FALSE(test::exists(path));

    reg.createKey(Hive::CurrentUser, "Software\\Sub");
    EXPECT_TRUE(reg.openKey(Hive::CurrentUser, "Software"));
    EXPECT_TRUE(reg.openKey(Hive::CurrentUser, "\\SOFTWARE\\sub"));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "Software"));
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "Software\\Sub", "x"), std::nullopt);
}

TEST_F(RegistryTest, NamesKeepTheCaseOfTheirCreation) {
    CodePage::setActive("windows-1251");
    reg.createKey(Hive::CurrentUser, "Software\\\xcd\xee\xe2\xee\xf1\xf2\xe8");  // Новости
    reg.writeString(Hive::CurrentUser, "SOFTWARE\\\xed\xee\xe2\xee\xf1\xf2\xe8", "Value",
                    "1");  // новости
    reg.writeString(Hive::CurrentUser, "software\\\xcd\xce\xc2\xce\xd1\xd2\xc8", "VALUE",
                    "2");  // НОВОСТИ

    const std::string text = test::readBytes(path);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Новости]\r\n\"Value\"=\"2\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("SOFTWARE"), std::string::npos);
    EXPECT_EQ(text.find("VALUE"), std::string::npos);
}

TEST_F(RegistryTest, TextIsUtf8InTheFileAndCodePageBytesOutside) {
    CodePage::setActive("windows-1251");
    reg.writeString(Hive::CurrentUser, "K", "Favorites",
                    "/home/\xc8\xe7\xe1\xf0\xe0\xed\xed\xee\xe5");
    EXPECT_NE(test::readBytes(path).find("\"Favorites\"=\"/home/Избранное\""), std::string::npos);
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "K", "Favorites"),
              "/home/\xc8\xe7\xe1\xf0\xe0\xed\xed\xee\xe5");
}

TEST_F(RegistryTest, APathKeepsTheFileSystemsBytesWhateverTheCodePage) {
    CodePage::setActive("windows-1251");
    const std::string path = "/home/u/Favoris \xc3\xa9 \xe6\x94\xb6\xe8\x97\x8f";
    reg.writeUtf8String(Hive::CurrentUser, "K", "Favorites", path);
    EXPECT_NE(test::readBytes(this->path).find("\"Favorites\"=\"" + path + "\""),
              std::string::npos);
    EXPECT_EQ(reg.readUtf8String(Hive::CurrentUser, "K", "favorites"), path);
    for (const std::string bad : {"/home/\xff", "/a\nb"}) {
        try {
            reg.writeUtf8String(Hive::CurrentUser, "K", "Favorites", bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Failed to set data for 'Favorites'");
        }
    }
    EXPECT_EQ(reg.readUtf8String(Hive::CurrentUser, "K", "Favorites"), path);
}

TEST_F(RegistryTest, ReadsHandWrittenFiles) {
    std::filesystem::create_directories(dir / "reg");
    test::writeBytes(
        path,
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
        "\n"
        "; edited by hand\n"
        "[hkey_current_user\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
        "Folders]\n"
        "\"Favorites\"=\"/home/u/Fav\"  \n"
        "\"Count\"=DWORD:A\n"
        "\"Favorites\"=\"/home/u/Later\"\n");
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    EXPECT_EQ(reg.readString(Hive::CurrentUser, key, "Favorites"), "/home/u/Later");
    EXPECT_EQ(reg.readDword(Hive::CurrentUser, key, "count"), 10u);
}

TEST_F(RegistryTest, SettingTheValueItHoldsLeavesTheFileAlone) {
    std::filesystem::create_directories(dir / "reg");
    // A comment is not kept when the file is written: it shows whether it was.
    const std::string file =
        test::crlf({"Windows Registry Editor Version 5.00", "", "; kept while nothing changes",
                    "[HKEY_CLASSES_ROOT\\A]", "@=\"x\"", "\"N\"=dword:00000002", ""});
    test::writeBytes(path, file);
    reg.writeString(Hive::ClassesRoot, "a", "", "x");
    reg.writeUtf8String(Hive::ClassesRoot, "A", "", "x");
    reg.writeDword(Hive::ClassesRoot, "A", "n", 2);
    EXPECT_EQ(test::readBytes(path), file);
    const struct {
        const char* what;
        std::function<void()> write;
    } changes[] = {
        {"another text", [&] { reg.writeString(Hive::ClassesRoot, "A", "", "y"); }},
        {"a number for a text", [&] { reg.writeDword(Hive::ClassesRoot, "A", "", 0); }},
        {"another number", [&] { reg.writeDword(Hive::ClassesRoot, "A", "N", 3); }},
        {"a new key", [&] { reg.writeString(Hive::ClassesRoot, "A\\B", "", "x"); }},
    };
    for (const auto& c : changes) {
        test::writeBytes(path, file);
        c.write();
        EXPECT_EQ(test::readBytes(path).find("; kept"), std::string::npos) << c.what;
    }
}

TEST_F(RegistryTest, ValueOfTheOtherTypeIsAnError) {
    reg.writeDword(Hive::CurrentUser, "K", "n", 1);
    try {
        reg.readString(Hive::CurrentUser, "K", "n");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'n'");
    }
    reg.writeString(Hive::CurrentUser, "K", "n", "now text");  // a write replaces either type
    EXPECT_EQ(reg.readString(Hive::CurrentUser, "K", "n"), "now text");
    EXPECT_THROW(reg.readDword(Hive::CurrentUser, "K", "n"), Error);
}

TEST_F(RegistryTest, DeletesKeysWithEverythingBelowAndSingleValues) {
    reg.writeString(Hive::ClassesRoot, "CLSID\\{X}\\LocalServer32", "", "/bin/mirel");
    reg.writeString(Hive::ClassesRoot, "CLSID\\{X}", "", "MirelAppObject");
    reg.writeString(Hive::ClassesRoot, "CLSID\\{X}", "extra", "e");
    reg.writeString(Hive::ClassesRoot, "CLSID\\{Y}", "", "other");

    EXPECT_TRUE(reg.deleteValue(Hive::ClassesRoot, "clsid\\{x}", "EXTRA"));
    EXPECT_FALSE(reg.deleteValue(Hive::ClassesRoot, "clsid\\{x}", "EXTRA"));
    EXPECT_EQ(reg.readString(Hive::ClassesRoot, "CLSID\\{X}", ""), "MirelAppObject");

    EXPECT_TRUE(reg.deleteKey(Hive::ClassesRoot, "clsid\\{x}"));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "CLSID\\{X}\\LocalServer32"));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "CLSID\\{X}"));
    EXPECT_TRUE(reg.openKey(Hive::ClassesRoot, "CLSID\\{Y}"));

    const std::string before = test::readBytes(path);
    EXPECT_FALSE(reg.deleteKey(Hive::ClassesRoot, "CLSID\\{X}"));
    EXPECT_FALSE(reg.deleteKey(Hive::ClassesRoot, ""));  // a hive stays
    EXPECT_EQ(test::readBytes(path), before);
}

TEST_F(RegistryTest, RefusesWhatTheFileCannotHoldWithTheWindowsTexts) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"empty key part", [&] { reg.createKey(Hive::CurrentUser, "A\\\\B"); },
         "Failed to create key A\\\\B"},
        {"line break in key", [&] { reg.writeString(Hive::CurrentUser, "A\nB", "v", "x"); },
         "Failed to create key A\nB"},
        {"line break in value",
         [&] { reg.writeString(Hive::CurrentUser, "A", "Tabrook", "x\r\ny"); },
         "Failed to set data for 'Tabrook'"},
        {"line break in name", [&] { reg.writeDword(Hive::CurrentUser, "A", "a\nb", 1); },
         "Failed to set data for 'a\nb'"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    EXPECT_FALSE(test::exists(path));
}

TEST(RegistryWrite, AFileThatCannotBeWrittenGivesTheWindowsTexts) {
    TempDir dir;
    test::writeBytes(dir / "file", "x");  // a file where the store's folder should be
    RegistryStore reg(dir / "file/registry.reg");
    try {
        reg.writeString(Hive::CurrentUser, "Software", "Tabrook", "file:///x");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Tabrook'");
    }
    try {
        reg.createKey(Hive::CurrentUser, "Software");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Failed to create key Software");
    }
}

TEST(RegistryBroken, IsReportedAndNeverOverwritten) {
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n";
    struct Case {
        const char* what;
        std::string text;
        const char* where;
    } cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\A]\r\n", "line 1"},
        {"regedit 4", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", "line 1"},
        {"unknown hive", head + "[HKEY_LOCAL_MACHINE\\A]\r\n", "line 3"},
        {"open bracket", head + "[HKEY_CURRENT_USER\\A\r\n", "line 3"},
        {"empty key part", head + "[HKEY_CURRENT_USER\\A\\\\B]\r\n", "line 3"},
        {"value first", head + "\"a\"=\"b\"\r\n", "line 3"},
        {"open string", head + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"b\r\n", "line 4"},
        {"bad escape", head + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"C:\\dir\"\r\n", "line 4"},
        {"hex value", head + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:01,02\r\n", "line 4"},
        {"long dword", head + "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:123456789\r\n", "line 4"},
        {"deletion", head + "[-HKEY_CURRENT_USER\\A]\r\n", "line 3"},
        {"stray text", head + "[HKEY_CURRENT_USER\\A]\r\nabc\r\n", "line 4"},
        {"NUL byte", head + "[HKEY_CURRENT_USER\\A]\r\n" + std::string(1, '\0') + "\"a\"=\"b\"\r\n",
         "NUL"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "registry.reg";
        test::writeBytes(path, c.text);
        RegistryStore reg(path);
        std::function<void()> calls[] = {
            [&] { reg.openKey(Hive::CurrentUser, "A"); },
            [&] { reg.readString(Hive::CurrentUser, "A", "a"); },
            [&] { reg.writeString(Hive::CurrentUser, "A", "a", "new"); },
            [&] { reg.writeDword(Hive::CurrentUser, "A", "a", 1); },
            [&] { reg.createKey(Hive::CurrentUser, "B"); },
            [&] { reg.deleteKey(Hive::CurrentUser, "A"); },
            [&] { reg.deleteValue(Hive::CurrentUser, "A", "a"); },
        };
        for (auto& call : calls) {
            try {
                call();
                ADD_FAILURE() << c.what << ": no error";
            } catch (const Error& e) {
                std::string m = e.what();
                EXPECT_NE(m.find(path), std::string::npos) << c.what << ": " << m;
                EXPECT_NE(m.find(c.where), std::string::npos) << c.what << ": " << m;
            }
        }
        EXPECT_EQ(test::readBytes(path), c.text) << c.what;
        EXPECT_EQ(test::listNames(dir.path()),
                  (std::vector<std::string>{"registry.reg", "xdg-config", "xdg-data"}))
            << c.what;
    }
}

// A key path is at most 512 names deep, each of at most 255 characters. A file with a
// deeper or longer key is refused like any damaged store and never rewritten; a very
// deep one (once a crash in the key tree's destructor) is refused just the same.
TEST_F(RegistryTest, KeysKeepToTheRegistrysLimits) {
    auto keyPath = [](std::size_t depth, const std::string& name) {
        std::string k;
        for (std::size_t i = 0; i < depth; ++i) k += (i ? "\\" : "") + name;
        return k;
    };
    auto zhe = [](std::size_t n, const char* one) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += one;
        return s;
    };
    struct Case {
        std::string key;      // in the code page (windows-1251)
        std::string fileKey;  // as the file holds it (UTF-8)
        bool fits;
    } cases[] = {
        {keyPath(512, "k"), keyPath(512, "k"), true},
        {keyPath(513, "k"), keyPath(513, "k"), false},
        {keyPath(500000, "k"), keyPath(500000, "k"), false},
        {keyPath(2, std::string(255, 'n')), keyPath(2, std::string(255, 'n')), true},
        {keyPath(2, std::string(256, 'n')), keyPath(2, std::string(256, 'n')), false},
        // Characters count, not bytes.
        {zhe(255, "\xc6"), zhe(255, "\xd0\x96"), true},
        {zhe(256, "\xc6"), zhe(256, "\xd0\x96"), false},
    };
    std::filesystem::create_directories(dir / "reg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.substr(0, 40) + "... (" + std::to_string(c.key.size()) + " bytes)");
        const std::string file =
            test::crlf({"Windows Registry Editor Version 5.00", "",
                        "[HKEY_CURRENT_USER\\" + c.fileKey + "]", "\"v\"=\"1\""});
        test::writeBytes(path, file);
        if (c.fits) {
            EXPECT_EQ(reg.readString(Hive::CurrentUser, c.key, "v"), "1");
            EXPECT_NO_THROW(reg.writeString(Hive::CurrentUser, "Other", "v", "2"));
        } else {
            try {
                (void)reg.openKey(Hive::CurrentUser, "Other");
                ADD_FAILURE() << "the store was read";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("is damaged at line 3"), std::string::npos)
                    << e.what();
            }
            EXPECT_THROW(reg.writeString(Hive::CurrentUser, "Other", "v", "2"), Error);
            EXPECT_EQ(test::readBytes(path), file);
        }
        // Through the API: refused with the store's error, nothing written.
        std::filesystem::remove(path);
        if (c.fits) {
            EXPECT_NO_THROW(reg.createKey(Hive::CurrentUser, c.key));
            EXPECT_TRUE(reg.openKey(Hive::CurrentUser, c.key));
        } else {
            try {
                reg.createKey(Hive::CurrentUser, c.key);
                ADD_FAILURE() << "the key was created";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), "Failed to create key " + c.key);
            }
            EXPECT_FALSE(reg.openKey(Hive::CurrentUser, c.key));
            EXPECT_FALSE(test::exists(path));
        }
    }
}

}  // namespace
}  // namespace mirel
