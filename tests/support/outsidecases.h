#pragma once
// Text and addresses as web pages, browsers' files and other programs may send them,
// with what the written page must make of them; one table for every way in. And the
// real program in a folder of its own, to write and read the page as a user would.
#include <string>
#include <vector>

#include "support/testutil.h"

namespace mirel::test {

struct OutsideText {
    const char* what;
    std::string text;  // UTF-8, as a browser shows it
};
const std::vector<OutsideText>& outsideTexts();

struct OutsideAddress {
    const char* what;
    std::string address;  // UTF-8, as sent
    std::string href;     // what a browser reads from the written href
};
const std::vector<OutsideAddress>& outsideAddresses();

// Addresses that would run code in the page (UTF-8, as sent).
const std::vector<std::string>& codeAddresses();

// A JSON string of UTF-8 text, as a browser's host or profile writes it.
std::string jsonString(const std::string& text);

// Fails the test for any element or attribute in pageMarkup's (or browserMarkup's)
// lines that the page writer does not make itself (table, tr, td, h2, a, br, p; class,
// href, title, target), and for any script in the page or any that ran.
void expectOnlyWriterMarkup(const std::vector<std::string>& markup);
// The rest of pageMarkup's lines that start with `prefix` ("text a ",
// "attr a href "), in order.
std::vector<std::string> markupValues(const std::vector<std::string>& markup,
                                      const std::string& prefix);

// A program folder with a copy of the built program and a settings file that puts
// the page at `page`.
struct ProgramCopy {
    TempDir dir;
    std::string exe = dir / "mirel";
    std::string page = dir / "links.htm";
    ProgramCopy();
    // main.tex: the lines (code-page bytes) with CR LF after each.
    void setCatalogue(const std::vector<std::string>& lines) const;
    // Runs the program in the folder with `args` (already quoted for the shell);
    // standard output and error go to `out`.
    int run(const std::string& args, std::string* out = nullptr) const;
    // -start, then pageMarkup of the page; fails the test when Start does.
    std::vector<std::string> startAndRead() const;
};

}  // namespace mirel::test
