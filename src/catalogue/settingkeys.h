#pragma once
// Every key of the settings file mirel.ini, declared once: its section, its name, its
// type and its default. Every reader and writer (the window, the commands, the page
// job, the command line) names a key by its declaration (setting::Col), never by a
// string; tests/catalogue/settingkeys_test.cpp fails on a key read or written any other
// way.
//
// How a key is read: by the profile rules (platform/stores/profile.h): sections and
// keys without regard to case, spaces and tabs around them dropped, one pair of quotes
// around a value removed, at most 1023 characters, the first matching key winning; a
// missing file, section or key gives the default. Then by its type:
// - Text: the value as it stands.
// - Integer: decimal with an optional sign, or hexadecimal after "0x"; anything else
//   gives the default; a value below `least` reads as `least`.
// - Flag: an integer as above; any value but 0 is true.
// A default marked "(computed)" is given by the reader, as the comment says.
#include <climits>
#include <string_view>
#include <vector>

namespace mirel {

struct TextSetting {
    std::string_view section, key, fallback;
};
struct IntegerSetting {
    std::string_view section, key;
    int fallback;
    int least;
};
struct FlagSetting {
    std::string_view section, key;
    bool fallback;
};

// clang-format off
#define MIREL_SETTINGS(TEXT, INTEGER, FLAG)                                                     \
    /* [Main]: the Config page, the page and the catalogue file */                              \
    TEXT(Tex, "Main", "Tex", "main.tex")                                                        \
    TEXT(Title, "Main", "Title", "")                                                            \
    TEXT(Language, "Main", "Language", "english.lng")                                           \
    INTEGER(Col, "Main", "Col", 2, INT_MIN)            /* the page clamps it to 1..20 */        \
    TEXT(File, "Main", "File", "")   /* (computed) the home folder + "/links.htm" */         \
    TEXT(Css, "Main", "CSS", "main.css")                                                        \
    TEXT(Foot, "Main", "Foot", "")                                                              \
    TEXT(Target, "Main", "Target", "")                                                          \
    FLAG(ConfirmDel, "Main", "ConfirmDel", true)                                                \
    TEXT(SavePath, "Main", "SavePath", "./")           /* the exchange dialogs' folder */       \
    TEXT(CodePage, "Main", "CodePage", "")             /* read, never written */                \
    FLAG(PageSearch, "Main", "PageSearch", false)      /* a search field on the page */         \
    FLAG(Icons, "Main", "Icons", false)                /* the links' icons on the page */      \
    /* [Sync]: minutes between syncs of the window; 0 or less: only when asked */             \
    INTEGER(SyncInterval, "Sync", "Interval", 0, INT_MIN)                                       \
    /* [LinkCheck]: each request's time limit, in milliseconds */                               \
    INTEGER(LinkCheckTimeout, "LinkCheck", "Timeout", 10000, 1)                                 \
    /* [ColWidth]: the grid's first two columns; the defaults come from the grid's width */     \
    INTEGER(ColWidth1, "ColWidth", "Col1", 0, INT_MIN) /* (computed) a third of the width */    \
    INTEGER(ColWidth2, "ColWidth", "Col2", 0, INT_MIN) /* (computed) the rest less 20 */        \
    /* [Meta]: the page's head lines, Item0 to Item<Count - 1> */                               \
    INTEGER(HeadLineCount, "Meta", "Count", 0, INT_MIN)                                         \
    TEXT(HeadLineItem, "Meta", "Item", "")             /* the name, then the line's number */   \
    /* [TForm1]: the window's placement and the section selected at its close */                \
    INTEGER(WindowLeft, "TForm1", "Left", 0, INT_MIN)                                           \
    INTEGER(WindowTop, "TForm1", "Top", 0, INT_MIN)                                             \
    INTEGER(WindowWidth, "TForm1", "Width", 0, INT_MIN) /* 0: 859 by 487, centred */            \
    INTEGER(WindowHeight, "TForm1", "Height", 0, INT_MIN)                                       \
    FLAG(WindowMaximized, "TForm1", "Maximized", false)                                         \
    TEXT(SelectedSection, "TForm1", "Section", "")     /* written in quotes */
// clang-format on

namespace setting {
#define MIREL_SETTING_TEXT(id, section, key, fallback) \
    inline constexpr TextSetting id{section, key, fallback};
#define MIREL_SETTING_INTEGER(id, section, key, fallback, least) \
    inline constexpr IntegerSetting id{section, key, fallback, least};
#define MIREL_SETTING_FLAG(id, section, key, fallback) \
    inline constexpr FlagSetting id{section, key, fallback};
MIREL_SETTINGS(MIREL_SETTING_TEXT, MIREL_SETTING_INTEGER, MIREL_SETTING_FLAG)
#undef MIREL_SETTING_TEXT
#undef MIREL_SETTING_INTEGER
#undef MIREL_SETTING_FLAG
}  // namespace setting

// One declaration as the check sees it: its name in the code (setting::<id>), its key
// and its type ("text", "integer", "flag").
struct SettingInfo {
    std::string_view id, section, key, type;
};

// Every declaration, in the order above.
const std::vector<SettingInfo>& settingKeys();

}  // namespace mirel
