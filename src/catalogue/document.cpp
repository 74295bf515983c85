#include "catalogue/document.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

CatalogueDocument::CatalogueDocument(std::string programFolder)
    : folder_(std::move(programFolder)), cat_(std::make_unique<Catalogue>()),
      savedSections_(cat_->snapshot()) {}

CatalogueDocument::~CatalogueDocument() = default;

const Sections& CatalogueDocument::sections() const { return cat_->sections(); }

SectionsSnapshot CatalogueDocument::snapshot() const { return cat_->snapshot(); }

std::uint64_t CatalogueDocument::revision() const { return cat_->revision(); }

std::string CatalogueDocument::filePath() const { return resolveInFolder(folder_, fileName_); }

void CatalogueDocument::RazdelClear() { cat_->clear(); }

void CatalogueDocument::RazdelToMain() {
    // Both read the catalogue as it is now; nothing is copied until one is changed.
    names_ = SectionNames(cat_->snapshot(), 1);
    styles_ = SectionNames(cat_->snapshot(), 2);
}

void CatalogueDocument::LoadRazdels() {
    RazdelClear();
    names_.clear();
    styles_.clear();
    const std::string path = filePath();
    ensureCatalogueFile(path);
    cutAtNul_ = false;
    try {
        readCatalogue(path, *cat_, cutAtNul_);
    } catch (const Error&) {
        unreadPath_ = path;
        throw;
    }
    if (cutAtNul_) cutFiles_.insert(path);
    unreadPath_.clear();
    RazdelToMain();
    markSaved();
}

std::string CatalogueDocument::cutAtNulNotice() const {
    return "The catalogue file " + filePath() +
           " holds a NUL byte and was read only up to it. The file as it is now will be kept as " +
           backupPath() + " when the catalogue is saved.";
}

void CatalogueDocument::SaveMain() {
    const std::string path = filePath();
    if (saveRefused()) {
        throw Error("The catalogue file " + path +
                    " could not be read, so it is not written over; reload it first");
    }
    const std::string backup = path + ".bak";
    const bool rotate = !keptBackups_.count(backup);
    const bool existed = fileExists(path);
    const bool written = replaceKeepingBackup(
        path, backup, rotate, [this](FileSink& sink) { writeCatalogueTo(sink, *cat_); });
    // The first save after a load cut at a NUL has just kept the original.
    if (written && rotate && existed && cutFiles_.count(path)) keptBackups_.insert(backup);
    markSaved();
}

void CatalogueDocument::markSaved() {
    savedRevision_ = cat_->revision();
    ++saves_;
    savedSections_ = cat_->snapshot();
    savedPreamble_ = cat_->preamble;
}

bool CatalogueDocument::unsaved() const {
    const std::uint64_t now = cat_->revision();
    if (now == savedRevision_) return false;
    if (now == checkedRevision_) return checkedUnsaved_;
    auto differs = [this] {
        const Sections& sections = cat_->sections();
        if (cat_->preamble != savedPreamble_) return true;
        if (&sections == savedSections_.get()) return false;
        const Sections& saved = *savedSections_;
        if (sections.size() != saved.size()) return true;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Section& a = sections[i];
            const Section& b = saved[i];
            if (a.entry != b.entry) return true;
            if (!a.links.sharesWith(b.links) && !(a.links == b.links)) return true;
        }
        return false;
    };
    checkedUnsaved_ = differs();
    checkedRevision_ = now;
    return checkedUnsaved_;
}

void CatalogueDocument::ConvertFromOld() { convertFromOld(folder_); }

std::size_t CatalogueDocument::merge(std::string_view entry,
                                     const std::vector<std::string>& lines) {
    return cat_->merge(entry, lines);
}

std::size_t CatalogueDocument::merge(std::string_view entry, std::vector<std::string>&& lines) {
    return cat_->merge(entry, std::move(lines));
}

void CatalogueDocument::AddToMain(std::string_view entry, const std::vector<std::string>& lines) {
    merge(entry, lines);
    RazdelToMain();
}

void CatalogueDocument::swapSections(std::size_t i, std::size_t j) {
    cat_->swap(i, j);
    names_.swap(i, j);
    styles_.swap(i, j);
}

void CatalogueDocument::removeSection(std::size_t i) {
    cat_->remove(i);
    names_.erase(i);
    styles_.erase(i);
}

void CatalogueDocument::switchFile(const std::string& name) {
    if (fileExists(resolveInFolder(folder_, name))) fileName_ = name;
    LoadRazdels();
}

}  // namespace mirel
