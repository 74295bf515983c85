#pragma once
// How the link page shows where the keyboard is and uses its room: the section list
// framed while it has the focus, the grid's current cell marked inside its
// highlighted row, the description column taking the grid's free width, and every
// section shown from the grid's first column.
class QTableView;

namespace mirel {

class SectionList;

void setUpViewLook(SectionList* sections, QTableView* grid);

}  // namespace mirel
