#pragma once
// The catalogue file's layout and grammar, and the legacy two-level catalogue.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/section.h"
#include "platform/text.h"

namespace mirel {

class Catalogue;
class FileBytes;
class FileSink;

// The maintainer's home page, the only link of the default catalogue.
inline constexpr const char* kHomePageAddress = "https://mirel.example.org/";

// The catalogue file's grammar, fed one line at a time, for lines held as strings or
// as views into the file's bytes. `Sink` hears, in file order:
//   open(const Entry& entry)  a section begins under that entry text
//   preamble(Line&&)     a non-blank line before the first header
//   link(Line&&)         a link line of the open section
//   keep(Entry&& entry)  the open section ends and is stored under that entry text
//   drop()               the open section ends unstored: its entry text was empty
//                        ("[]") and another header follows
// The entry text is held as an `Entry` until its section ends: a string where the
// lines are views that do not outlive their call.
template <class Line, class Sink, class Entry = Line>
class CatalogueReader {
public:
    explicit CatalogueReader(Sink& sink) : sink_(sink) {}

    void line(Line&& l) {
        if (afterHeader_) {
            afterHeader_ = false;  // the line after a header is never a header
        } else if (!l.empty() && l[0] == '[') {
            if (open_) {
                if (pending_.empty())
                    sink_.drop();
                else
                    sink_.keep(std::move(pending_));
            }
            pending_ = l.size() >= 2 ? Entry(l.substr(1, l.size() - 2)) : Entry();
            sink_.open(pending_);
            open_ = true;
            afterHeader_ = true;
            return;
        }
        // Most lines start with a printable byte: no trim is needed to see they are not blank.
        if ((l.empty() || static_cast<unsigned char>(l[0]) <= 32) && blankTrim(l).empty()) return;
        if (open_)
            sink_.link(std::move(l));
        else
            sink_.preamble(std::move(l));
    }

    // After the last line: the open section is stored whatever its entry text.
    void finish() {
        if (open_) sink_.keep(std::move(pending_));
        open_ = false;
    }

private:
    Sink& sink_;
    Entry pending_{};
    bool open_ = false;
    bool afterHeader_ = false;
};

// Fills `cat` (already empty) from the lines of a catalogue file; the lines are moved
// into their sections.
void parseCatalogue(std::vector<std::string>&& lines, Catalogue& cat);
// Fills `cat` (already empty) from the catalogue file at `path`. The file's bytes are
// read once and held for as long as any line views them; every link line is a view
// into them. Throws Error "Cannot open file <path>", leaving `cat` empty. `cutAtNul`
// tells whether a NUL byte ended the text early.
void readCatalogue(const std::string& path, Catalogue& cat, bool& cutAtNul);
// The same for a file's bytes read already; the lines view them.
void parseCatalogueBytes(const std::shared_ptr<const FileBytes>& bytes, Catalogue& cat,
                         bool& cutAtNul);

// A catalogue read for one pass over it (the queries of the command line): the file's bytes
// held once, every line a view into them, no heap block per line.
struct CatalogueText {
    struct Section {
        std::string_view entry;
        std::size_t first = 0, count = 0;  // its link lines in `lines`
        std::string_view name() const { return field(entry, 1); }
        std::string_view style() const { return field(entry, 2); }
    };
    std::string bytes;
    std::vector<std::string_view> lines;  // the link lines of every section, in order
    std::vector<Section> sections;
    std::vector<std::string_view> preamble;
    bool cutAtNul = false;

    std::span<const std::string_view> links(const Section& s) const {
        return {lines.data() + s.first, s.count};
    }
};
// The file at `path` by the same grammar as readCatalogue. Throws Error.
CatalogueText readCatalogueText(const std::string& path);
// The same for the bytes of a catalogue file.
CatalogueText parseCatalogueText(std::string bytes);

// Writes the default catalogue to `path` when no file is there.
void ensureCatalogueFile(const std::string& path);
inline void parseCatalogue(const std::vector<std::string>& lines, Catalogue& cat) {
    parseCatalogue(std::vector<std::string>(lines), cat);
}
// For each section: "[" entry "]", its links, "" (preamble lines first).
std::vector<std::string> formatCatalogue(const Catalogue& cat);
// formatCatalogue's lines (CR LF after each) into a file being written.
void writeCatalogueTo(FileSink& sink, const Catalogue& cat);
void writeSectionsTo(FileSink& sink, const Sections& sections,
                     const std::vector<std::string>& preamble);
// Writes formatCatalogue's lines (CR LF after each) as a safe replace of `path`.
void writeCatalogue(const std::string& path, const Catalogue& cat);

// The two lines of the default catalogue: "[Main]", home page + "|Home".
std::vector<std::string> defaultCatalogueLines();

// Converts "main.txt" with its section link files in `folder` into "Main.tex",
// deleting the inputs. Does nothing when "main.txt" is missing or no section link
// file exists. Throws Error on a file error.
void convertFromOld(const std::string& folder);

}  // namespace mirel
