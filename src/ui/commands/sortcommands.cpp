#include "ui/commands/sortcommands.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/codepage/codepage.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/undo/undohistory.h"
#include "ui/views/gridrows.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

std::string_view field(const LinkFields& f, int column) {
    return column == 0 ? f.address : column == 1 ? f.title : f.description;
}

}  // namespace

SortCommands::SortCommands(LinkViews& views, UndoHistory& history, Prompter& prompter,
                           QObject* parent)
    : QObject(parent), views_(views), history_(history), prompter_(prompter) {
    // The header's arrow tells the order the grid shows, until the rows change.
    QHeaderView* header = views_.grid()->horizontalHeader();
    header->setSortIndicatorShown(false);
    const QAbstractItemModel* model = views_.grid()->model();
    auto unsorted = [header] { header->setSortIndicatorShown(false); };
    connect(model, &QAbstractItemModel::modelReset, header, unsorted);
    connect(model, &QAbstractItemModel::rowsInserted, header, unsorted);
    connect(model, &QAbstractItemModel::rowsRemoved, header, unsorted);
    connect(model, &QAbstractItemModel::dataChanged, header, unsorted);
}

void SortCommands::mnSortLinksClick() {
    const int column = views_.rows().selectedColumn() - 1;
    sortByColumn(column < 0 ? 0 : column);
}

void SortCommands::sortByColumn(int column) {
    guarded(prompter_, [this, column] {
        const int sel = views_.selectedSection();
        if (sel < 0 || column < 0 || column >= GridRows::kColumns) return;
        history_.takeBackTyped();
        Catalogue& cat = views_.document().catalogue();
        const auto at = static_cast<std::size_t>(sel);
        const LinkLines& lines = cat.at(at).links;
        const int selectedRow = views_.rows().selected();
        const bool ascending =
            !(lastColumn_ == column && lastAscending_ && lastLines_.sharesWith(lines));

        // Compared as folded keys, so letter case does not count; equal keys keep
        // their order.
        const CodePage& cp = CodePage::active();
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            keys.emplace_back(cp.foldKey(field(splitLink(lines[i]), column)), i);
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        LinkLines::Builder sorted(lines);
        sorted.reserve(keys.size());
        for (const auto& k : keys) sorted.addLineOf(lines, k.second);
        LinkLines result = sorted.build();
        // The link selected stays selected, wherever the sort put it.
        int newRow = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (static_cast<int>(keys[i].second) == selectedRow - 1)
                newRow = static_cast<int>(i) + 1;
        if (result != lines) cat.setLinks(at, std::move(result));
        views_.LoadRazdel(-1);
        if (newRow > 0) views_.rows().select(newRow);
        QHeaderView* header = views_.grid()->horizontalHeader();
        header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        header->setSortIndicatorShown(true);

        lastColumn_ = column;
        lastAscending_ = ascending;
        lastLines_ = cat.at(at).links;
        // The arrow the header draws: Qt's desktop styles point down for ascending.
        const QString by = views_.grid()->model()->headerData(column, Qt::Horizontal).toString() +
                           (ascending ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2"));
        emit said(msg(Msg::LinksSorted,
                      QStringLiteral("«") + views_.sectionText(sel) + QStringLiteral("»"), by));
    });
}

void SortCommands::connectTo(const MainWidgets& u) {
    connect(u.mnSortLinks, &QAction::triggered, this, &SortCommands::mnSortLinksClick);
    connect(u.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SortCommands::sortByColumn);
}

}  // namespace mirel
