#include "ui/gridrows.h"

#include <QTableWidget>
#include <algorithm>

namespace mirel {

int GridRows::count() const { return t_->rowCount(); }

void GridRows::reset(int rows) {
    t_->clearContents();
    t_->setRowCount(rows);
    if (rows > 0 && (t_->currentRow() < 0 || t_->currentRow() >= rows))
        t_->setCurrentCell(0, std::max(0, t_->currentColumn()));
}

QString GridRows::cell(int row, int c) const {
    const QTableWidgetItem* item = t_->item(row - 1, c - 1);
    return item ? item->text() : QString();
}

void GridRows::setCell(int row, int c, const QString& text) {
    QTableWidgetItem* item = t_->item(row - 1, c - 1);
    if (item)
        item->setText(text);
    else
        t_->setItem(row - 1, c - 1, new QTableWidgetItem(text));
}

GridRows::Row GridRows::row(int r) const {
    Row cells;
    for (int c = 1; c <= kColumns; ++c) cells[c - 1] = cell(r, c);
    return cells;
}

void GridRows::setRow(int r, const Row& cells) {
    for (int c = 1; c <= kColumns; ++c) setCell(r, c, cells[c - 1]);
}

int GridRows::append() {
    t_->setRowCount(t_->rowCount() + 1);
    if (t_->currentRow() < 0) t_->setCurrentCell(0, std::max(0, t_->currentColumn()));
    return t_->rowCount();
}

void GridRows::remove(int row) { t_->removeRow(row - 1); }

int GridRows::selected() const {
    const int r = t_->currentRow();
    return r < 0 || r >= t_->rowCount() ? 0 : r + 1;
}

void GridRows::select(int row) { t_->setCurrentCell(row - 1, std::max(0, t_->currentColumn())); }

int GridRows::selectedColumn() const { return t_->currentColumn() + 1; }

void GridRows::setHeader(int c, const QString& text) {
    QTableWidgetItem* item = t_->horizontalHeaderItem(c - 1);
    if (item)
        item->setText(text);
    else
        t_->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(text));
}

}  // namespace mirel
