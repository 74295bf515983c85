#pragma once
// The window's eye on other writers of its catalogue (a sync client, git, another
// machine): it watches the catalogue file and its folder, and when the file changed
// under it or a sync client left a conflict copy beside it, it merges that in (off the
// window's thread), shows the result at once as one step of the undo history, says in
// the status line what came in, and saves. The merges that the document makes itself
// before a save (document.h) are shown and said the same way.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <thread>

class QFileSystemWatcher;
class QTimer;

namespace mirel {

class LinkViews;
class Prompter;
class UndoHistory;
struct MergeOutcome;
struct SaveJob;

class OutsideWatch : public QObject {
    Q_OBJECT
public:
    OutsideWatch(LinkViews& views, UndoHistory& history, Prompter& prompter,
                 QObject* parent = nullptr);
    // Waits for a look under way: the worker never outlives what it reads.
    ~OutsideWatch() override;

    // A look is under way or waiting to start.
    bool busy() const;

signals:
    void said(const QString& text);
    // A merge left what it did not take in the conflict record at `path`.
    void conflictsRecorded(const QString& path);
    // A look ended with nothing more to merge.
    void settled();

public slots:
    // Watches the catalogue file the window holds now, and looks at once.
    void watchCatalogue();
    // Looks for another writer's change now.
    void look();

private:
    struct Found;
    void finished(const std::shared_ptr<Found>& found);
    // Starts writing the merged catalogue; false when it cannot be.
    bool save();
    void saved(std::shared_ptr<SaveJob> job);
    void merged(const MergeOutcome& o);
    void rewatch();
    void lookSoon();

    LinkViews& views_;
    UndoHistory& history_;
    Prompter& prompter_;
    QFileSystemWatcher* watcher_;
    QTimer* soon_;
    std::thread worker_;
    bool again_ = false;    // a change was seen while the worker ran
    std::string selected_;  // the section selected before a merge, by entry text
};

}  // namespace mirel
