#include "ui/views/gridrows.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

namespace mirel {

GridRows::GridRows(QTableView* view) : v_(view), m_(qobject_cast<LinkTableModel*>(view->model())) {}

int GridRows::count() const { return m_->rowCount(); }

int GridRows::currentRow() const { return v_->currentIndex().row(); }

int GridRows::currentColumn() const { return v_->currentIndex().column(); }

void GridRows::setCurrent(int row, int column) {
    v_->selectionModel()->setCurrentIndex(
        m_->index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridRows::show(const LinkLines& lines) {
    const int row = currentRow();
    const int column = std::max(0, currentColumn());
    m_->show(lines);
    // As a grid whose row count is set: the current row stays where it still exists.
    setCurrent(row < 0 || row >= count() ? 0 : row, column);
}

void GridRows::clear() { m_->clear(); }

QString GridRows::cell(int row, int c) const { return m_->cell(row - 1, c - 1); }

void GridRows::setCell(int row, int c, const QString& text) { m_->setCell(row - 1, c - 1, text); }

GridRows::Row GridRows::row(int r) const { return m_->row(r - 1); }

void GridRows::setRow(int r, const Row& cells) { m_->setRow(r - 1, cells); }

int GridRows::append() {
    const int column = std::max(0, currentColumn());
    const int r = m_->append();
    if (currentRow() < 0) setCurrent(0, column);
    return r + 1;
}

void GridRows::remove(int row) { m_->remove(row - 1); }

int GridRows::selected() const {
    const int r = currentRow();
    return r < 0 || r >= count() ? 0 : r + 1;
}

void GridRows::select(int row) {
    setCurrent(row - 1, std::max(0, currentColumn()));
    v_->scrollTo(v_->currentIndex());
}

int GridRows::selectedColumn() const { return currentColumn() + 1; }

void GridRows::setHeader(int c, const QString& text) { m_->setHeader(c - 1, text); }

}  // namespace mirel
