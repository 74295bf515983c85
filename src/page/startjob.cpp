#include "page/startjob.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "page/page.h"
#include "page/targetguard.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

void runStart(const std::string& folder, bool besideWindow) {
    Settings settings(resolveInFolder(folder, kSettingsFileName));
    settings.applyCodePage();
    const MainSettings m = settings.readMain();
    const CodePage& cp = CodePage::active();
    const std::vector<std::string> head = settings.readHeadLines(cp.name());

    std::vector<std::string> css;
    std::string cssPath;
    if (!spaceTrim(m.css).empty()) {
        cssPath = resolveInFolder(folder, cp.toFileName(m.css));
        if (fileExists(cssPath)) css = readLines(cssPath);
    }

    CatalogueDocument doc(folder);
    doc.setFileName(cp.toFileName(m.tex));
    if (besideWindow) {
        // The window converted and created what it needed when it loaded.
        if (!fileExists(doc.filePath())) throw cannotOpen(doc.filePath());
    } else {
        doc.ConvertFromOld();
        ensureCatalogueFile(doc.filePath());
    }
    const std::string path = doc.filePath();
    PageInput in;
    in.guarded = guardedFilesFor(doc);
    in.headLines = &head;
    in.css = &css;
    in.title = m.title;
    in.foot = m.foot;
    in.target = m.target;
    in.col = m.col;
    in.search = m.pageSearch;
    if (m.icons) in.icons = std::make_shared<PageIcons>(iconFolder(folder));
    in.guarded.push_back({settings.path(), "the settings file"});
    if (!cssPath.empty()) in.guarded.push_back({cssPath, "a style sheet"});
    // One pass over the catalogue file, read by the window's rules and piece by piece:
    // the catalogue is never held whole.
    writePageOfFile(in, path, cp.toFileName(m.file));
}

}  // namespace mirel
