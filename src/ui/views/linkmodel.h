#pragma once
// The grid view's rows over a section's link lines, read where they are: a cell's text
// is split out of its line when the view asks for it, and only rows that were edited,
// added or moved hold cells of their own. No item per cell, so a section of any size
// shows at once.
#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/linklines.h"

namespace mirel {

class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    using Row = std::array<QString, kColumns>;

    explicit LinkTableModel(QObject* parent = nullptr);

    // Shows `lines`, one row per line (one empty row when there is none). The lines
    // are shared, not copied: a change to the catalogue's copy leaves these as they are.
    void show(const LinkLines& lines);
    // No rows at all.
    void clear();
    // Reads these very lines (a copy of them, unchanged since).
    bool reads(const LinkLines& lines) const;
    // Shows exactly `lines` as show() would, nothing edited.
    bool showsAsIs(const LinkLines& lines) const;
    // Shows exactly `lines`, nothing edited, and each line already reads as takeBack()
    // would write it: a take-back would give these very lines. No line is copied.
    bool writesBackAsIs(const LinkLines& lines) const;
    // After writesBackAsIs(): the lines read are known to be what takeBack() gives.
    void markNormalized() { normalized_ = true; }
    // A row was edited, added or removed since the last show or rebase.
    bool dirty() const { return dirty_; }
    // The lines read are those that takeBack() would give.
    bool normalized() const { return normalized_; }

    // Rows and columns counted from 0.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    Row row(int r) const;
    void setRow(int r, const Row& cells);
    // Appends an empty row; returns its index.
    int append();
    void remove(int r);
    void setHeader(int column, const QString& text);

    // One line per row: address "|" title, and "|" description when the description
    // is not blank; a line that reads so already is kept as it is, not copied. Rows
    // whose cells would show differently from the line they give are remembered for
    // rebase().
    LinkLines takeBack();
    // After takeBack(): reads `lines` (as many as rows), every row showing what it
    // showed before.
    void rebase(const LinkLines& lines);

    // What a cell shows and its tooltip: at most this many characters of its text, so
    // a long field costs no more to paint than a short one.
    static constexpr int kShownChars = 1000;
    static constexpr int kTipChars = 500;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The line behind row r; false for a row without one.
    bool line(int r, std::string_view& out) const;
    // Row r gets cells of its own; the structure from here on goes through map_.
    void ensureMap();
    // The cell's text; past `limit` characters (0: none) cut and ended by an ellipsis.
    QString text(int row, int column, int limit) const;

    LinkLines lines_;  // the lines read
    // Row -> line index (-1: no line); empty while row r is line r.
    std::vector<int> map_;
    int rows_ = 0;
    std::unordered_map<int, Row> cells_;  // rows with cells of their own
    std::unordered_map<int, Row> keep_;   // takeBack(): rows to keep as shown
    std::array<QString, kColumns> headers_;
    bool dirty_ = false;
    bool normalized_ = false;
};

}  // namespace mirel
