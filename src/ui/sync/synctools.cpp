#include "ui/sync/synctools.h"

#include <QAction>

#include "catalogue/document.h"
#include "platform/folder/progfolder.h"
#include "sync/savecommit.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/sync/historycommands.h"
#include "ui/sync/synccommands.h"
#include "ui/views/linkviews.h"

namespace mirel {

SyncTools::SyncTools(LinkViews& views, Prompter& prompter, PageCommands& page,
                     WindowSettings& settings, const SyncWidgets& widgets)
    // The window has no terminal to ask for passwords on.
    : doc_(views.document()),
      committer_(std::make_unique<SaveCommitter>(views.document().folder(), false)),
      sync_(std::make_unique<SyncCommands>(views, prompter, page, settings, *committer_, widgets)),
      history_(std::make_unique<HistoryCommands>(views, prompter, *committer_)) {
    CatalogueDocument& doc = doc_;
    SyncCommands* sync = sync_.get();
    // A save that could not be kept as a version is still a save: the status bar
    // says so, and the next commit takes it along.
    doc.setSaveListener([this, &doc, sync](const SectionsSnapshot& before) {
        try {
            committer_->saved(fileNameOf(doc.filePath()), *before, doc.sections());
        } catch (const std::exception& e) {
            emit sync->said(msg(Msg::VersionNotKept, errorText(e.what())));
        }
    });
}

SyncTools::~SyncTools() { doc_.setSaveListener({}); }

void SyncTools::connectTo(const MainWidgets& u) {
    QObject::connect(u.sync.mnSync, &QAction::triggered, sync_.get(), &SyncCommands::mnSyncClick);
    QObject::connect(u.sync.mnHistory, &QAction::triggered, history_.get(),
                     &HistoryCommands::mnHistoryClick);
}

}  // namespace mirel
