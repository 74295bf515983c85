// Reading a page back: any bytes are read or refused with the list-index error; a page
// generated from a catalogue of plain names reads back to its sections.
#include "exchange/pageimport.h"
#include "fuzzutil.h"
#include "page/page.h"
#include "platform/error.h"
#include "platform/files/textfile.h"

using namespace mirel;

namespace {

// Draws plain words from the input: the page format cannot carry "<", ">", "|" or
// a quote in a name, so the generator keeps to letters, digits and a few signs.
class Words {
public:
    explicit Words(std::string_view bytes) : bytes_(bytes) {}
    unsigned next(unsigned range) {
        return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) % range : 0;
    }
    std::string word(std::string_view alphabet, unsigned minLen, unsigned maxLen) {
        std::string w;
        const unsigned len = minLen + next(maxLen - minLen + 1);
        for (unsigned i = 0; i < len; ++i)
            w += alphabet[next(static_cast<unsigned>(alphabet.size()))];
        return w;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

constexpr std::string_view kLetters = "abcXYZ019\xC0\xE9";
constexpr std::string_view kAddress = "abz09.:/?&%~-_";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asView(data, size);
    try {
        (void)pageToExchange(splitLines(bytes));
    } catch (const Error&) {
    }

    Words w(bytes);
    std::vector<Section> sections(w.next(7));
    std::vector<std::string> expected;
    for (auto& s : sections) {
        // Inner spaces only: the generator trims the ends.
        const std::string name =
            w.word(kLetters, 1, 3) + (w.next(2) ? " " + w.word(kLetters, 1, 3) : "");
        const std::string style = w.word("stylec", 0, 4);
        s.entry = name + "|" + style;
        expected.push_back("[" + name + "|" + (style.empty() ? "td" : style) + "]");
        const unsigned links = w.next(4);
        for (unsigned i = 0; i < links; ++i) {
            const std::string address = w.word(kAddress, 1, 12);
            const std::string title = w.word(kLetters, 1, 6);
            const std::string description = w.next(2) ? "|" + w.word(kLetters, 0, 5) : "";
            s.links.push_back(address + "|" + title + description);
            expected.push_back(address + "|" + title);
        }
        if (links == 0) expected.push_back("|");  // the empty anchor of an empty section
        expected.emplace_back();
    }
    PageInput in;
    in.sections = &sections;
    in.col = 1 + static_cast<int>(w.next(4));
    FUZZ_CHECK(pageToExchange(buildPage(in)) == expected);
    return 0;
}
