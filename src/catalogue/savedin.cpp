#include "catalogue/savedin.h"

#include "catalogue/addresskey.h"
#include "catalogue/catalogue_file.h"
#include "platform/files/linereader.h"
#include "platform/text.h"

namespace mirel {

namespace {

// The grammar's listener: a section counts once one of its links matches.
class Finder {
public:
    Finder(std::string key, const CodePage& cp) : key_(std::move(key)), cp_(cp) {}

    void open(const std::string&) { hit_ = false; }
    void preamble(std::string_view&&) {}
    void link(std::string_view&& line) {
        if (hit_) return;
        std::string_view address = line.substr(0, line.find('|'));
        if (address.empty()) address = field(line, 1);
        // Most links differ from the address in their last bytes already: only the
        // near ones are keyed.
        if (!near(spaceTrim(address))) return;
        hit_ = addressKey(address, cp_) == key_;
    }
    void keep(std::string&& entry) {
        if (hit_) found_.emplace_back(spaceTrim(field(entry, 1)));
        hit_ = false;
    }
    void drop() { hit_ = false; }

    std::vector<std::string> take() { return std::move(found_); }

private:
    // Whether the address can have the key: the key ends in the address's path, query
    // and fragment as stored, apart from the escapes of outside text ("&amp;"), so
    // an address whose last byte differs from the key's cannot be the same, and one
    // with no path matches only with "/".
    bool near(std::string_view a) const {
        if (a.empty() || key_.empty()) return a.empty() && key_.empty();
        const char last = a.back();
        return last == key_.back() || last == ';' || key_.back() == '/';
    }

    const std::string key_;
    const CodePage& cp_;
    bool hit_ = false;
    std::vector<std::string> found_;
};

}  // namespace

std::vector<std::string> sectionsKeeping(const std::string& cataloguePath,
                                         std::string_view storedAddress, const CodePage& cp) {
    Finder finder(addressKey(storedAddress, cp), cp);
    LineReader lines(cataloguePath);
    CatalogueReader<std::string_view, Finder, std::string> reader(finder);
    lines.forEachLine([&reader](std::string_view l) { reader.line(std::string_view(l)); });
    reader.finish();
    return finder.take();
}

}  // namespace mirel
