#pragma once
// "History..." in the window: the versions of the catalogue in the dialog, and the
// catalogue (or one section of it) brought back to one of them as a new version, after
// the usual backup, undoable as one step.
#include <QObject>
#include <QString>

namespace mirel {

class LinkViews;
class Prompter;
class SaveCommitter;
struct Version;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    HistoryCommands(LinkViews& views, Prompter& prompter, SaveCommitter& committer,
                    QObject* parent = nullptr);

signals:
    // What a restore did, for the status bar and the undo history.
    void said(const QString& text);

public slots:
    void mnHistoryClick();

private:
    void restoreVersion(const Version& v);
    void restoreSection(const Version& v, const QString& name);

    LinkViews& views_;
    Prompter& prompter_;
    SaveCommitter& committer_;
};

}  // namespace mirel
