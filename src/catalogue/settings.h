#pragma once
// The settings file mirel.ini: typed reads with defaults, and the writes of the
// save-configuration command, the close and the text export.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/settingkeys.h"
#include "platform/stores/profile.h"

namespace mirel {

// The settings file's name in the program folder.
inline constexpr char kSettingsFileName[] = "mirel.ini";

struct MainSettings {
    std::string language = "english.lng";
    std::string tex = "main.tex";
    std::string title;
    std::string foot;
    int col = 2;
    std::string file;  // default: the home folder + "/links.htm"
    std::string css = "main.css";
    std::string target;
    std::string savePath = "./";
    bool confirmDel = true;
    bool pageSearch = false;  // PageSearch: the page's search field
    bool icons = false;       // Icons: the links' icons on the page
};

// The values the save-configuration command writes, in its order.
struct ConfigValues {
    std::string tex, title, language;
    int col = 2;
    std::string file, css, foot, target;
    bool confirmDel = true;
    bool pageSearch = false;
    bool icons = false;
};

std::string defaultPageFile();
// <meta ... charset=windows-1251>, or the given charset.
std::string defaultHeadLine(const std::string& charset = "windows-1251");

class Settings {
public:
    explicit Settings(std::string iniPath) : profile_(std::move(iniPath)) {}
    const std::string& path() const { return profile_.path(); }
    const Profile& profile() const { return profile_; }

    // One key by its declaration (settingkeys.h), read by the rules declared there; a
    // default given here is for the keys whose default is computed.
    std::string get(const TextSetting& s) const;
    std::string get(const TextSetting& s, const std::string& fallback) const;
    int get(const IntegerSetting& s) const;
    int get(const IntegerSetting& s, int fallback) const;
    bool get(const FlagSetting& s) const;
    // Writes one key (a line break or NUL in a text becomes a space); throws Error.
    void set(const TextSetting& s, const std::string& value) const;
    void set(const IntegerSetting& s, int value) const;
    void set(const FlagSetting& s, bool value) const;

    // [Main] keys in the start-up order (Col not clamped here).
    MainSettings readMain() const;
    // [Main] CodePage (never written); empty when missing.
    std::string readCodePage() const;
    // Makes [Main] CodePage (windows-1251 when empty) the active code page. Throws
    // Error naming the setting and this file when ICU knows no such code page or it
    // does not keep ASCII apart (CodePage::keepsAsciiApart); the active code page is
    // then unchanged.
    void applyCodePage() const;
    // [Meta] Count/ItemN; the single default line when that gives none.
    std::vector<std::string> readHeadLines(const std::string& charset = "windows-1251") const;
    // [ColWidth] Col1, then Col2, with defaults from the grid width.
    int readColWidth1(int gridWidth) const;
    int readColWidth2(int gridWidth, int col1) const;

    // The nine [Main] keys in order: Tex, Title, Language, Col, File, CSS, Foot,
    // Target, ConfirmDel (Language not while it is the default that was never stored
    // and names no file of the folder); then PageSearch and Icons, each only when it is
    // set or the file holds it already, so a file that never had them keeps its bytes.
    // Stops at the first failing key (Error).
    void writeConfig(const ConfigValues& v) const;
    void writeColWidths(int col1, int col2) const;
    void writeSavePath(const std::string& folder) const;

private:
    std::string readString(std::string_view section, std::string_view key,
                           const std::string& def) const;
    void writeString(std::string_view section, std::string_view key,
                     const std::string& value) const;
    Profile profile_;
};

}  // namespace mirel
