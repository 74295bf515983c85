#include "app/querycatalogue.h"

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/textfile.h"

namespace mirel {

std::string cataloguePath(const std::string& folder, const Settings& settings) {
    const std::string codePage = settings.readCodePage();
    if (!codePage.empty()) CodePage::setActive(codePage);
    CatalogueDocument doc(folder);
    doc.setFileName(CodePage::active().toFileName(settings.readMain().tex));
    const std::string path = doc.filePath();
    if (!fileExists(path) && !directoryExists(path)) return {};
    return path;
}

CatalogueText loadCatalogue(const std::string& folder, const Settings& settings) {
    const std::string path = cataloguePath(folder, settings);
    if (path.empty()) return parseCatalogueText(joinLines(defaultCatalogueLines()));
    return readCatalogueText(path);
}

QueryLines& QueryLines::field(std::string_view stored) {
    if (!first_) buf_ += '\t';
    first_ = false;
    const std::size_t at = buf_.size();
    bool plain = stored.find("&#") == std::string_view::npos;
    for (unsigned char c : stored) plain = plain && c < 0x80;
    if (plain)
        buf_ += stored;
    else
        buf_ += utf8FromStored(stored, TextUnit::Field);
    for (std::size_t i = at; i < buf_.size(); ++i)
        if (buf_[i] == '\t' || buf_[i] == '\r' || buf_[i] == '\n') buf_[i] = ' ';
    return *this;
}

QueryLines& QueryLines::text(const std::string& utf8) {
    if (!first_) buf_ += '\t';
    first_ = false;
    buf_ += utf8;
    return *this;
}

void QueryLines::end() {
    buf_ += '\n';
    first_ = true;
    if (buf_.size() >= 1 << 16) flush();
}

void QueryLines::flush() {
    out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    out_.flush();
    buf_.clear();
}

}  // namespace mirel
