#pragma once
// The program folder's files as the window holds them, for the landing of a sync:
// the catalogue is the one the window shows, with what was typed during the sync;
// writing it shows the result at once and saves it as the window saves.
#include <string>

#include "sync/syncer.h"

namespace mirel {

class LinkViews;

class WindowFiles : public FolderFiles {
public:
    explicit WindowFiles(LinkViews& views);
    std::optional<std::string> read(const std::string& name) override;
    void write(const std::string& name, const std::optional<std::string>& bytes) override;
    // The window's catalogue was replaced.
    bool catalogueWritten() const { return catalogueWritten_; }

private:
    bool isCatalogue(const std::string& name) const;
    LinkViews& views_;
    DiskFiles disk_;
    bool catalogueWritten_ = false;
};

}  // namespace mirel
