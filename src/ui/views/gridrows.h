#pragma once
// The grid view's data rows. The grid's header row is the view's horizontal header,
// so data row r (counted from 1, as link line r-1) is model row r-1; this is the only
// place that knows it.
#include <QString>
#include <string>
#include <vector>

#include "ui/views/linkmodel.h"

class QTableView;

namespace mirel {

class GridRows {
public:
    static constexpr int kColumns = LinkTableModel::kColumns;
    using Row = LinkTableModel::Row;

    // `view` shows a LinkTableModel.
    explicit GridRows(QTableView* view);

    LinkTableModel& model() const { return *m_; }

    int count() const;
    // Shows these lines, one data row each (one empty row for none); keeps the
    // current row where it still exists.
    void show(const LinkLines& lines);
    // No data rows.
    void clear();
    // Column c counted from 1.
    QString cell(int row, int c) const;
    void setCell(int row, int c, const QString& text);
    Row row(int r) const;
    void setRow(int r, const Row& cells);
    // Appends an empty data row; returns its number.
    int append();
    void remove(int row);

    // The selected (current) data row, 0 for none.
    int selected() const;
    // Selects a data row keeping the current column, and scrolls it into view.
    void select(int row);
    int selectedColumn() const;

    void setHeader(int c, const QString& text);

private:
    // Makes (row, column) counted from 0 the current cell, its row selected.
    void setCurrent(int row, int column);
    int currentRow() const;
    int currentColumn() const;

    QTableView* v_;
    LinkTableModel* m_;
};

}  // namespace mirel
