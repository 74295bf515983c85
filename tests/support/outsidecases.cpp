#include "support/outsidecases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace mirel::test {

const std::vector<OutsideText>& outsideTexts() {
    static const std::vector<OutsideText> texts = {
        {"an element with a handler", "<img src=x onerror=alert(1)>"},
        {"a quote that would end an attribute", "Nice page\" onmouseover=\"alert(5)"},
        {"an unknown element", "Review History <beta>"},
        {"a closed link and a script", "</a><script>document.title='PWNED'</script>"},
        {"the page's own trick", "<img src=x onerror=\"document.title='PWNED'\">"},
        {"text that reads like references", "Tom & Jerry &amp; &lt;b&gt; &#60;i&#62; &nbsp;"},
        {"a bar, brackets and other scripts",
         "a|b [c] \xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8 caf\xc3\xa9 "
         "\xf0\x9f\x98\x80"},
    };
    return texts;
}

const std::vector<OutsideAddress>& outsideAddresses() {
    static const std::vector<OutsideAddress> addresses = {
        {"a quote", "http://x.example/\" onmouseover=\"alert(1)",
         "http://x.example/%22%20onmouseover=%22alert(1)"},
        {"a space", "http://x.example/ onmouseover=alert(1)",
         "http://x.example/%20onmouseover=alert(1)"},
        {"the end of the tag", "http://x.example/><img src=x onerror=alert(1)>",
         "http://x.example/%3E%3Cimg%20src=x%20onerror=alert(1)%3E"},
        {"blanks around, a query", "  http://x.example/a?b=1&c=2\t", "http://x.example/a?b=1&c=2"},
        {"a scheme spelled with a reference", "&#106;avascript:alert(1)",
         "&#106;avascript:alert(1)"},
        {"a bar and Cyrillic",
         "http://x.example/\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8|a",
         "http://x.example/\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8|a"},
    };
    return addresses;
}

const std::vector<std::string>& codeAddresses() {
    static const std::vector<std::string> addresses = {
        "javascript:alert(1)",    "JavaScript:document.title='PWNED'",
        " \tjavascript:alert(1)", "java\nscript:alert(1)",
        "vbscript:msgbox(1)",     "data:text/html,<script>alert(1)</script>",
    };
    return addresses;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\f') {
            out += "\\f";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void expectOnlyWriterMarkup(const std::vector<std::string>& markup) {
    EXPECT_FALSE(markup.empty()) << "no page was read (is python3 there?)";
    // The browser puts the rows into a tbody of its own.
    static const std::set<std::string> tags = {"table", "tbody", "tr", "td", "h2", "a", "br", "p"};
    static const std::set<std::string> attributes = {"class", "href", "title", "target"};
    for (const std::string& line : markup) {
        if (line.rfind("tag ", 0) == 0) {
            EXPECT_TRUE(tags.count(line.substr(4)))
                << "an element the writer never makes: " << line;
        } else if (line.rfind("script ", 0) == 0 || line.rfind("dialog ", 0) == 0 ||
                   line.rfind("title ", 0) == 0) {
            ADD_FAILURE() << "script in the page, or script that ran: " << line;
        } else if (line.rfind("attr ", 0) == 0) {
            const std::size_t name = line.find(' ', 5) + 1;
            const std::size_t end = line.find(' ', name);
            EXPECT_TRUE(attributes.count(line.substr(name, end - name)))
                << "an attribute the writer never makes: " << line;
        }
    }
}

std::vector<std::string> markupValues(const std::vector<std::string>& markup,
                                      const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : markup)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

ProgramCopy::ProgramCopy() {
    copyProgram(dir.path());
    writeBytes(dir / "mirel.ini", "[Main]\r\nFile=" + page + "\r\n");
}

void ProgramCopy::setCatalogue(const std::vector<std::string>& lines) const {
    writeBytes(dir / "main.tex", crlf(lines));
}

int ProgramCopy::run(const std::string& args, std::string* out) const {
    return test::run("cd / && '" + exe + "' " + args + " 2>&1", out);
}

std::vector<std::string> ProgramCopy::startAndRead() const {
    std::string out;
    EXPECT_EQ(run("-start", &out), 0) << out;
    return browserMarkup({page}).at(0);
}

}  // namespace mirel::test
