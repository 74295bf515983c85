#include "ui/views/gridcolumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cstdlib>

namespace mirel {

namespace {

// The smallest width a narrowed column keeps, so its caption is still there to drag.
constexpr int kNarrowest = 40;

class DescriptionRoom : public QObject {
public:
    explicit DescriptionRoom(QTableView* grid) : QObject(grid), grid_(grid) {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) fitGridColumns(grid_);
        return false;
    }

private:
    QTableView* grid_;
};

class ColumnShares : public QObject {
public:
    ColumnShares(QTableView* list, std::vector<double> shares)
        : QObject(list), list_(list), shares_(std::move(shares)) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            const int width = list_->viewport()->width();
            for (std::size_t c = 0; c < shares_.size(); ++c)
                list_->setColumnWidth(static_cast<int>(c),
                                      std::max(kNarrowest, static_cast<int>(width * shares_[c])));
        }
        return false;
    }

private:
    QTableView* list_;
    std::vector<double> shares_;
};

}  // namespace

void keepColumnShares(QTableView* list, std::vector<double> shares) {
    new ColumnShares(list, std::move(shares));
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
}

void keepDescriptionRoom(QTableView* grid) { new DescriptionRoom(grid); }

void fitGridColumns(QTableView* grid) {
    const int room = grid->viewport()->width() * 2 / 3;
    int address = grid->columnWidth(0);
    int title = grid->columnWidth(1);
    if (room <= 0 || address + title <= room) return;
    // The wider one gives first, down to the other's width; then both alike.
    int excess = address + title - room;
    int& wider = address > title ? address : title;
    const int first = std::min(excess, std::abs(address - title));
    wider -= first;
    excess -= first;
    address -= excess / 2;
    title -= excess - excess / 2;
    grid->setColumnWidth(0, std::max(kNarrowest, address));
    grid->setColumnWidth(1, std::max(kNarrowest, title));
}

}  // namespace mirel
