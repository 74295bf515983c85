#include "sync/savecommit.h"

#include "catalogue/changes.h"
#include "catalogue/document.h"
#include "platform/codepage/codepage.h"
#include "platform/folder/progfolder.h"
#include "sync/commitmessage.h"
#include "sync/git.h"
#include "sync/repo.h"

namespace mirel {

SaveCommitter::SaveCommitter(std::string folder, bool interactive)
    : folder_(std::move(folder)), interactive_(interactive) {
    refresh();
}

SaveCommitter::~SaveCommitter() = default;

void SaveCommitter::refresh() {
    repo_.reset();
    git_.reset();
    if (Git::findProgram().empty()) return;
    auto git = std::make_unique<Git>(folder_);
    if (!git->isRepository()) return;
    git->setInteractive(interactive_);
    git_ = std::move(git);
    repo_ = std::make_unique<Repository>(*git_);
}

void SaveCommitter::watch(CatalogueDocument& doc) {
    doc.setSaveListener([this, &doc](const SectionsSnapshot& before) {
        try {
            saved(fileNameOf(doc.filePath()), *before, doc.sections());
        } catch (const GitError& e) {
            // The file is saved; only the version is missing, and the next commit
            // takes the change along.
            throw Error("The catalogue was saved, but not kept as a version: " +
                        std::string(e.what()));
        }
    });
}

void SaveCommitter::saved(const std::string& name, const Sections& before, const Sections& after) {
    if (!active()) return;
    // A save held earlier keeps its "before": the commit names everything since.
    if (!pending() || pendingName_ != name) {
        pendingName_ = name;
        pendingBefore_ = std::make_shared<const Sections>(before);
    }
    pendingAfter_ = std::make_shared<const Sections>(after);
    if (!paused_) commitNow();
}

void SaveCommitter::drop() {
    pendingName_.clear();
    pendingBefore_.reset();
    pendingAfter_.reset();
    subject_.clear();
}

std::string SaveCommitter::commitNow() {
    if (!active()) return {};
    const CodePage& cp = CodePage::active();
    std::string id = repo_->commitFiles([&](const std::vector<std::string>& names) {
        CatalogueChanges changes;
        std::vector<std::string> others;
        for (const std::string& n : names)
            if (n != pendingName_) others.push_back(n);
        const bool catalogueChanged = others.size() < names.size();
        if (catalogueChanged && pendingBefore_)
            changes = compareCatalogues(*pendingBefore_, *pendingAfter_);
        std::string subject = subject_;
        if (subject.empty()) subject = changeSummary(changes, cp);
        if (subject.empty() && catalogueChanged) subject = "Catalogue " + pendingName_ + " saved";
        const std::vector<std::string> otherLines = otherFileLines(others, repo_->folder());
        if (subject.empty())
            subject = otherFilesSubject(otherLines, others.size());
        else if (catalogueChanged && pendingName_ != "main.tex" && subject_.empty())
            subject += " (" + pendingName_ + ")";
        return commitMessage(subject, changes, otherLines, cp);
    });
    drop();
    return id;
}

}  // namespace mirel
