#pragma once
// The window's versions and sync: every save a commit when the program folder is a
// repository, the Sync command and the history, made together around one committer.
#include <memory>

namespace mirel {

class CatalogueDocument;
class HistoryCommands;
class LinkViews;
class PageCommands;
class Prompter;
class SaveCommitter;
class SyncCommands;
class WindowSettings;
struct MainWidgets;
struct SyncWidgets;

class SyncTools {
public:
    SyncTools(LinkViews& views, Prompter& prompter, PageCommands& page, WindowSettings& settings,
              const SyncWidgets& widgets);
    ~SyncTools();

    SyncCommands& sync() { return *sync_; }
    HistoryCommands& history() { return *history_; }
    SaveCommitter& committer() { return *committer_; }
    // Runs their commands from the window's actions.
    void connectTo(const MainWidgets& u);

private:
    CatalogueDocument& doc_;
    std::unique_ptr<SaveCommitter> committer_;
    std::unique_ptr<SyncCommands> sync_;
    std::unique_ptr<HistoryCommands> history_;
};

}  // namespace mirel
