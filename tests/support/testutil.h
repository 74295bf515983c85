#pragma once
// Shared helpers for the tests: a temporary folder per test and file shortcuts.
#include <string>
#include <vector>

namespace mirel::test {

// A fresh folder (path ends in "/") removed with everything in it on destruction.
// It also points XDG_CONFIG_HOME and XDG_DATA_HOME at folders inside it, and
// XDG_STATE_HOME at one beside it (removed with it).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
// Lines joined with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);
bool exists(const std::string& path);
// Names in a folder, sorted.
std::vector<std::string> listNames(const std::string& folder);
// The names in a folder that begin with "." (a safe replace's temporaries), sorted.
std::vector<std::string> hiddenNames(const std::string& folder);
// An Internet Shortcut file as the Favorites export writes it.
std::string shortcutBytes(const std::string& url);
// A portable copy of the built program in `folder` (ending in "/"): the executable
// and the libraries it loads from its own folder (the window's, the link check's).
// Gives the executable's path.
std::string copyProgram(const std::string& folder);
// Runs a shell command, returns its exit status; output captured into `out` if given.
int run(const std::string& command, std::string* out = nullptr);

// What a browser's HTML tokenizer makes of the table of a written page (Python's
// html.parser, tests/support/pagemarkup.py): "tag NAME ATTR=VALUE ..." for each
// element and "text NAME TEXT" for each heading and link, references decoded, in
// UTF-8. The page is in `encoding`. Empty when python3 cannot run.
std::vector<std::string> pageMarkup(const std::string& page,
                                    const std::string& encoding = "windows-1251");

// What headless Chromium makes of each page's table (tests/support/pagedom.js): the
// lines of pageMarkup, and besides "script N", "dialog TYPE MESSAGE" and "title T"
// when script was in the page or ran when it opened; in the order of `pages`. Where
// node or Chromium is missing, pageMarkup's lines. Fails the test when the pages
// cannot be read.
std::vector<std::vector<std::string>> browserMarkup(const std::vector<std::string>& pages);

// Every occurrence of `from` replaced.
std::string replaceAll(std::string s, const std::string& from, const std::string& to);
// Today's date as the page writes it (the locale's short date).
std::string shortDate();

// A page case folder of tests/data/page/: its input files copied into `folder`, with
// @PAGE@ in mirel.ini.in naming `page`; returns the page the case expects.
std::string preparePageCase(const std::string& caseFolder, const std::string& folder,
                            const std::string& page);
// The case folders, sorted.
std::vector<std::string> pageCases();

}  // namespace mirel::test
