#include "ui/views/linkmodel.h"

#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "catalogue/linkline.h"
#include "platform/codepage/codepage.h"
#include "platform/text.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

// Bytes that come back unchanged from the window (toQ then fromQ) in the active code
// page. A line made of them only is joined byte by byte: its fields come back from
// cells unchanged too (the references a cell shows as characters are stored again as
// they were); any other goes through QString exactly as a typed cell would.
const std::array<bool, 256>& plainBytes() {
    static std::string page;
    static std::array<bool, 256> plain{};
    const CodePage& cp = CodePage::active();
    if (page != cp.name()) {
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            plain[static_cast<std::size_t>(b)] = fromQ(toQ(one)) == one;
        }
        page = cp.name();
    }
    return plain;
}

bool allPlain(std::string_view s, const std::array<bool, 256>& plain) {
    for (unsigned char c : s)
        if (!plain[c]) return false;
    return true;
}

}  // namespace

LinkTableModel::LinkTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LinkTableModel::show(const LinkLines& lines) {
    beginResetModel();
    lines_ = lines;
    map_.clear();
    cells_.clear();
    rows_ = static_cast<int>(lines.size());
    if (rows_ == 0) {  // an empty section shows one empty row
        map_.push_back(-1);
        rows_ = 1;
    }
    dirty_ = false;
    normalized_ = false;
    endResetModel();
}

void LinkTableModel::clear() {
    beginResetModel();
    lines_ = {};
    map_.clear();
    cells_.clear();
    rows_ = 0;
    dirty_ = false;
    normalized_ = false;
    endResetModel();
}

bool LinkTableModel::reads(const LinkLines& lines) const { return lines_.sharesWith(lines); }

bool LinkTableModel::showsAsIs(const LinkLines& lines) const {
    const bool plainRows = map_.empty() || (lines_.empty() && map_.size() == 1 && map_[0] == -1);
    return reads(lines) && !dirty_ && cells_.empty() && plainRows &&
           rows_ == std::max(1, static_cast<int>(lines.size()));
}

bool LinkTableModel::line(int r, std::string_view& out) const {
    const int i = map_.empty() ? r : map_[static_cast<std::size_t>(r)];
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) return false;
    out = lines_[static_cast<std::size_t>(i)];
    return true;
}

void LinkTableModel::ensureMap() {
    if (!map_.empty()) return;
    map_.resize(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) map_[static_cast<std::size_t>(r)] = r;
}

QString LinkTableModel::text(int row, int column, int limit) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return {};
    auto own = cells_.find(row);
    if (own != cells_.end()) {
        const QString& t = own->second[static_cast<std::size_t>(column)];
        if (limit <= 0 || t.size() <= limit) return t;
        return t.left(limit) + QChar(0x2026);
    }
    std::string_view l;
    if (!line(row, l)) return {};
    const LinkFields f = splitLink(l);
    const std::string_view field = column == 0 ? f.address : column == 1 ? f.title : f.description;
    // Bytes enough for the characters shown, whatever the code page.
    const std::size_t bytes = 4 * static_cast<std::size_t>(limit);
    if (limit <= 0 || field.size() <= bytes) {
        QString t = fieldToQ(field);
        if (limit > 0 && t.size() > limit) t = t.left(limit) + QChar(0x2026);
        return t;
    }
    QString t = fieldToQ(field.substr(0, bytes));
    // The cut may have split a character or a reference at the end: that part goes.
    t.truncate(std::min<qsizetype>(limit, t.size() - 10));
    return t + QChar(0x2026);
}

QString LinkTableModel::cell(int row, int column) const { return text(row, column, 0); }

LinkTableModel::Row LinkTableModel::row(int r) const {
    Row cells;
    for (int c = 0; c < kColumns; ++c) cells[static_cast<std::size_t>(c)] = cell(r, c);
    return cells;
}

void LinkTableModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return;
    auto own = cells_.find(row);
    if (own == cells_.end()) own = cells_.emplace(row, this->row(row)).first;
    own->second[static_cast<std::size_t>(column)] = text;
    dirty_ = true;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void LinkTableModel::setRow(int r, const Row& cells) {
    if (r < 0 || r >= rows_) return;
    cells_[r] = cells;
    dirty_ = true;
    emit dataChanged(index(r, 0), index(r, kColumns - 1), {Qt::DisplayRole, Qt::EditRole});
}

int LinkTableModel::append() {
    beginInsertRows({}, rows_, rows_);
    ensureMap();
    map_.push_back(-1);
    ++rows_;
    dirty_ = true;
    endInsertRows();
    return rows_ - 1;
}

void LinkTableModel::remove(int r) {
    if (r < 0 || r >= rows_) return;
    beginRemoveRows({}, r, r);
    ensureMap();
    map_.erase(map_.begin() + r);
    --rows_;
    std::unordered_map<int, Row> moved;
    moved.reserve(cells_.size());
    for (auto& [k, v] : cells_)
        if (k != r) moved.emplace(k > r ? k - 1 : k, std::move(v));
    cells_ = std::move(moved);
    dirty_ = true;
    endRemoveRows();
}

void LinkTableModel::setHeader(int column, const QString& text) {
    if (column < 0 || column >= kColumns || headers_[static_cast<std::size_t>(column)] == text)
        return;
    headers_[static_cast<std::size_t>(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

LinkLines LinkTableModel::takeBack() {
    const auto& plain = plainBytes();
    LinkLines::Builder lines(lines_);
    lines.reserve(static_cast<std::size_t>(rows_));
    keep_.clear();
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        out.clear();
        auto own = cells_.find(r);
        if (own != cells_.end()) {
            const Row& c = own->second;
            appendLink(out, fieldFromQ(c[0]), fieldFromQ(c[1]), fieldFromQ(c[2]));
            keep_.emplace(r, c);
            lines.add(out);
            continue;
        }
        std::string_view l;
        if (!line(r, l)) {
            lines.add("|");  // no line behind it: an empty row
            continue;
        }
        const LinkFields shown = splitLink(l);
        if (allPlain(l, plain)) {
            // A line that reads as the grid writes it stays as it is.
            if (joinsTo(l, shown)) {
                lines.addLineOf(lines_, static_cast<std::size_t>(
                                            map_.empty() ? r : map_[static_cast<std::size_t>(r)]));
                continue;
            }
            appendLink(out, shown.address, shown.title, shown.description);
        } else {
            appendLink(out, fieldFromQ(fieldToQ(shown.address)), fieldFromQ(fieldToQ(shown.title)),
                       fieldFromQ(fieldToQ(shown.description)));
        }
        // The row keeps showing what it showed when its line would show otherwise
        // (a blank description dropped, a character the code page changes).
        if (shown != splitLink(out))
            keep_.emplace(r, Row{fieldToQ(shown.address), fieldToQ(shown.title),
                                 fieldToQ(shown.description)});
        lines.add(out);
    }
    return lines.build();
}

bool LinkTableModel::writesBackAsIs(const LinkLines& lines) const {
    if (lines.empty() || !showsAsIs(lines)) return false;
    const auto& plain = plainBytes();
    for (std::string_view l : lines)
        if (!allPlain(l, plain) || !joinsTo(l, splitLink(l))) return false;
    return true;
}

void LinkTableModel::rebase(const LinkLines& lines) {
    lines_ = lines;
    map_.clear();
    if (lines.empty()) map_.assign(static_cast<std::size_t>(rows_), -1);
    cells_ = std::move(keep_);
    keep_.clear();
    dirty_ = false;
    normalized_ = true;
}

int LinkTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LinkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant LinkTableModel::data(const QModelIndex& index, int role) const {
    switch (role) {
        case Qt::EditRole:
            return cell(index.row(), index.column());
        case Qt::DisplayRole:
            return text(index.row(), index.column(), kShownChars);
        case Qt::ToolTipRole: {
            // Plain text as rich text, so a long one is wrapped and markup shows as text.
            const QString t = text(index.row(), index.column(), kTipChars);
            return t.isEmpty() ? QVariant() : QVariant(Qt::convertFromPlainText(t));
        }
        default:
            return {};
    }
}

bool LinkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const QString text = value.toString();
    if (text == cell(index.row(), index.column())) return true;
    setCell(index.row(), index.column(), text);
    return true;
}

Qt::ItemFlags LinkTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant LinkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < kColumns ? headers_[static_cast<std::size_t>(section)]
                                                  : QVariant();
    return section + 1;
}

}  // namespace mirel
