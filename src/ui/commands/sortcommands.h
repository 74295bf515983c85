#pragma once
// Sorting the selected section's links by a column of the grid. The order of the
// lines is the user's data: it changes only when the user sorts, as one step.
#include <QObject>
#include <QString>

#include "catalogue/linklines.h"

namespace mirel {

struct MainWidgets;
class LinkViews;
class Prompter;
class UndoHistory;

class SortCommands : public QObject {
    Q_OBJECT
public:
    SortCommands(LinkViews& views, UndoHistory& history, Prompter& prompter,
                 QObject* parent = nullptr);

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // Sorts by grid column `column` (0 address, 1 title, 2 description): ascending,
    // and descending when the section was last sorted ascending by that column.
    void sortByColumn(int column);
    // The menu item: by the grid's current column.
    void mnSortLinksClick();

private:
    LinkViews& views_;
    UndoHistory& history_;
    Prompter& prompter_;
    // The last sort: its column, its order and the lines it gave.
    int lastColumn_ = -1;
    bool lastAscending_ = false;
    LinkLines lastLines_;  // as the last sort left them
};

}  // namespace mirel
