#include "ui/sync/windowfiles.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "ui/views/linkviews.h"

namespace mirel {

WindowFiles::WindowFiles(LinkViews& views) : views_(views), disk_(views.document().folder()) {}

bool WindowFiles::isCatalogue(const std::string& name) const {
    return fileNameOf(views_.document().filePath()) == name;
}

std::optional<std::string> WindowFiles::read(const std::string& name) {
    if (!isCatalogue(name)) return disk_.read(name);
    const CatalogueDocument& doc = views_.document();
    // A catalogue that is not saved yet has no file.
    if (!doc.unsaved() && !fileExists(doc.filePath())) return std::nullopt;
    return joinLines(formatCatalogue(doc.catalogue()));
}

void WindowFiles::write(const std::string& name, const std::optional<std::string>& bytes) {
    if (!isCatalogue(name)) {
        disk_.write(name, bytes);
        return;
    }
    CatalogueDocument& doc = views_.document();
    // Saved with its backup as every save is, then shown as it now is, the section
    // in view kept by its name.
    const int selected = views_.selectedSection();
    const std::string entry =
        selected >= 0 && static_cast<std::size_t>(selected) < doc.sections().size()
            ? doc.sections().at(static_cast<std::size_t>(selected)).entry
            : std::string();
    disk_.write(name, bytes.value_or(std::string()));
    catalogueWritten_ = true;
    views_.LoadRazdels();
    const Catalogue& cat = doc.catalogue();
    int show = cat.empty() ? -1 : 0;
    for (std::size_t i = 0; i < cat.size(); ++i)
        if (cat.at(i).entry == entry) show = static_cast<int>(i);
    if (show < 0) {
        views_.clearLinkViews();
        return;
    }
    views_.selectSection(show);
    views_.LoadRazdel(-1);
}

}  // namespace mirel
