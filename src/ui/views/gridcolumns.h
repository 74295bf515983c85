#pragma once
// The grid's description column keeps room of its own: the address and title columns
// are narrowed, the wider one first, whenever they would leave it less than a third
// of the grid, at the start and as the window is made smaller.
#include <vector>

class QTableView;

namespace mirel {

// From now on, at every resize of the grid.
void keepDescriptionRoom(QTableView* grid);
// Once, now: after the column widths were set.
void fitGridColumns(QTableView* grid);

// A list whose columns but the last take these shares of its width, at every resize,
// and whose rows are one line of text high: the search's results.
void keepColumnShares(QTableView* list, std::vector<double> shares);

}  // namespace mirel
