#pragma once
// What the question commands share: the catalogue file as the window would read it,
// and their output, one line per link, tab-separated UTF-8.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "catalogue/catalogue_file.h"
#include "catalogue/settings.h"
#include "platform/codepage/utf8table.h"

namespace mirel {

// The catalogue file named by the settings (setting the code page they name); empty
// when it is missing: a question only reads, so the default catalogue stands in for
// it without being written.
std::string cataloguePath(const std::string& folder, const Settings& settings);
CatalogueText loadCatalogue(const std::string& folder, const Settings& settings);

// Output in pieces, so a million lines never need memory of their own.
class QueryLines {
public:
    explicit QueryLines(std::ostream& out);
    ~QueryLines() { flush(); }
    QueryLines(const QueryLines&) = delete;
    QueryLines& operator=(const QueryLines&) = delete;
    // A stored field as UTF-8 on one line of its own column: tabs and line ends
    // inside it become spaces.
    QueryLines& field(std::string_view stored);
    QueryLines& text(const std::string& utf8);
    void end();
    void flush();

private:
    static constexpr std::size_t kBuffer = 256 * 1024;
    // Room for `bytes` more at the end of the buffer, flushing first when needed;
    // false when they do not fit even then.
    bool room(std::size_t bytes);
    void put(std::string_view bytes);

    std::ostream& out_;
    const Utf8Table utf8_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    bool first_ = true;
};

}  // namespace mirel
