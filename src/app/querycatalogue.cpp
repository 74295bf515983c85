/*
 * Locates and loads the catalogue for commands that read it, and buffers the rows they print.
 * QueryLines collects fields in one fixed buffer: field() and text() put a tab before every column
 * but the first, end() closes the row, and the destructor flushes what is left.
 */
#include "app/querycatalogue.h"

#include <cstring>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/linescan.h"
#include "platform/files/textfile.h"

namespace mirel {

// The code page has to be set before the file name is converted, and it stays active for the
// caller, who decodes the catalogue with it.
std::string cataloguePath(const std::string& folder, const Settings& settings) {
    const std::string codePage = settings.readCodePage();
    if (!codePage.empty()) CodePage::setActive(codePage);
    CatalogueDocument doc(folder);
    doc.setFileName(CodePage::active().toFileName(settings.readMain().tex));
    std::string path = doc.filePath();
    // A directory of that name counts as present, so the default catalogue does not hide it.
    if (!fileExists(path) && !directoryExists(path)) return {};
    return path;
}

CatalogueText loadCatalogue(const std::string& folder, const Settings& settings) {
    const std::string path = cataloguePath(folder, settings);
    if (path.empty()) return parseCatalogueText(joinLines(defaultCatalogueLines()));
    return readCatalogueText(path);
}

QueryLines::QueryLines(std::ostream& out) : out_(out), buf_(new char[kBuffer]) {}

// used_ stays within kBuffer, so the subtraction cannot wrap.
bool QueryLines::room(std::size_t bytes) {
    if (kBuffer - used_ >= bytes) return true;
    flush();
    return kBuffer >= bytes;
}

void QueryLines::put(std::string_view bytes) {
    if (room(bytes.size())) {
        std::memcpy(buf_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return;
    }
    // Larger than the whole buffer: room() has already flushed the earlier bytes, so writing
    // directly keeps the order.
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

QueryLines& QueryLines::field(std::string_view stored) {
    if (!first_) put("\t");
    first_ = false;
    // Tabs and line ends inside a field become spaces: one line, one column each.
    auto blanked = [](char* b, char* e) {
        for (char* p = b; (p = const_cast<char*>(findAnyOf(p, e, '\t', '\r', '\n'))) < e; ++p)
            *p = ' ';
    };
    // Four output bytes are reserved for each stored byte, so a field of up to 65536 bytes can be
    // converted in place. If writeField gives null, used_ has not moved and the slower path below
    // starts afresh.
    if (room(stored.size() * 4)) {
        char* const at = buf_.get() + used_;
        bool tab = false;
        if (char* end = utf8_.writeField(stored, at, tab)) {
            // A field holds no line end, and the table makes no tab of another byte.
            if (tab) blanked(at, end);
            used_ += static_cast<std::size_t>(end - at);
            return *this;
        }
    }
    std::string utf8;
    utf8_.appendField(stored, utf8);
    blanked(utf8.data(), utf8.data() + utf8.size());
    put(utf8);
    return *this;
}

// Tabs and line ends are not replaced here, so the caller must pass text without them.
QueryLines& QueryLines::text(const std::string& utf8) {
    if (!first_) put("\t");
    first_ = false;
    put(utf8);
    return *this;
}

void QueryLines::end() {
    put("\n");
    first_ = true;
}

void QueryLines::flush() {
    if (used_ > 0) out_.write(buf_.get(), static_cast<std::streamsize>(used_));
    out_.flush();
    used_ = 0;
}

}  // namespace mirel
