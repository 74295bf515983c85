#pragma once
// The grid's description column keeps room of its own: the address and title columns
// are narrowed, the wider one first, whenever they would leave it less than a third
// of the grid, at the start and as the window is made smaller.
class QTableView;

namespace mirel {

// From now on, at every resize of the grid.
void keepDescriptionRoom(QTableView* grid);
// Once, now: after the column widths were set.
void fitGridColumns(QTableView* grid);

}  // namespace mirel
