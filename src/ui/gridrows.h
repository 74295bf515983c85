#pragma once
// The grid view's data rows. The grid's header row is the table's horizontal header,
// so data row r (counted from 1, as link line r-1) is table row r-1; this is the only
// place that knows it.
#include <QString>
#include <array>

class QTableWidget;

namespace mirel {

class GridRows {
public:
    static constexpr int kColumns = 3;
    using Row = std::array<QString, kColumns>;

    explicit GridRows(QTableWidget* table) : t_(table) {}

    int count() const;
    // Sets the number of data rows; every cell empty.
    void reset(int rows);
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
    // Selects a data row keeping the current column.
    void select(int row);
    int selectedColumn() const;

    void setHeader(int c, const QString& text);

private:
    QTableWidget* t_;
};

}  // namespace mirel
