#include "ui/linkcheck/linklistdialog.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace mirel {

// Rows of text, read-only.
class LinkRowsModel : public QAbstractTableModel {
public:
    LinkRowsModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    struct Row {
        QStringList cells;
        std::size_t key = 0;
    };
    std::vector<Row> rows;

    void append(Row r) {
        const int at = static_cast<int>(rows.size());
        beginInsertRows({}, at, at);
        rows.push_back(std::move(r));
        endInsertRows();
    }
    void remove(int r) {
        beginRemoveRows({}, r, r);
        rows.erase(rows.begin() + r);
        endRemoveRows();
    }
    void set(int r, int c, const QString& text) {
        rows[static_cast<std::size_t>(r)].cells[c] = text;
        emit dataChanged(index(r, c), index(r, c));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headers_.size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        const QStringList& cells = rows[static_cast<std::size_t>(i.row())].cells;
        return i.column() < cells.size() ? cells[i.column()] : QString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || s < 0 || s >= headers_.size())
            return {};
        return headers_[s];
    }

private:
    QStringList headers_;
};

LinkListDialog::LinkListDialog(QWidget* parent, const char* name, const QString& caption,
                               const QStringList& headers)
    : QDialog(parent), model_(new LinkRowsModel(headers, this)) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setWordWrap(true);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Links"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->installEventFilter(this);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(summary_);
    lay->addWidget(table_, 1);
    lay->addLayout(buttons_);
    resize(760, 420);
}

LinkListDialog::~LinkListDialog() = default;

void LinkListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Columns as wide as what they hold, so an address can be read; a long one takes
    // at most a third of the list and the last column has the rest.
    table_->resizeColumnsToContents();
    const int most = std::max(120, table_->viewport()->width() / 3);
    for (int c = 0; c + 1 < table_->horizontalHeader()->count(); ++c)
        if (table_->columnWidth(c) > most) table_->setColumnWidth(c, most);
    // The last column takes the rest again, now that the others have their widths.
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The keys work on the list from the start: its first row chosen, Delete deletes.
    if (rowCount() > 0 && chosenRows().empty()) choose({0});
    table_->setFocus(Qt::OtherFocusReason);
}

bool LinkListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (auto* b = findChild<QPushButton*>(QStringLiteral("btDelete"))) {
            b->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LinkListDialog::setSummary(const QString& text) { summary_->setText(text); }
QString LinkListDialog::summary() const { return summary_->text(); }

void LinkListDialog::addRow(const QStringList& cells, std::size_t key) {
    model_->append({cells, key});
}

int LinkListDialog::rowCount() const { return model_->rowCount(); }
QStringList LinkListDialog::row(int r) const {
    return model_->rows.at(static_cast<std::size_t>(r)).cells;
}
std::size_t LinkListDialog::key(int r) const {
    return model_->rows.at(static_cast<std::size_t>(r)).key;
}

std::vector<int> LinkListDialog::chosenRows() const {
    std::vector<int> out;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) out.push_back(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

void LinkListDialog::choose(const std::vector<int>& rows) {
    QItemSelectionModel* sel = table_->selectionModel();
    sel->clearSelection();
    for (int r : rows)
        sel->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.empty())
        sel->setCurrentIndex(model_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

void LinkListDialog::removeRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) model_->remove(*it);
    // The keys go on from where the rows were: the row now in their place is chosen.
    if (!rows.empty() && rowCount() > 0 && chosenRows().empty())
        choose({std::min(rows.front(), rowCount() - 1)});
}

void LinkListDialog::setCell(int r, int column, const QString& text) {
    model_->set(r, column, text);
}

QPushButton* LinkListDialog::addButton(const char* name, const QString& caption,
                                       std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    buttons_->addWidget(b);
    return b;
}

}  // namespace mirel
