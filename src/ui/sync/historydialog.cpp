#include "ui/sync/historydialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/dialogstart.h"
#include "ui/messages.h"

namespace mirel {

TfrHistory::TfrHistory(QWidget* parent, const QString& caption, std::vector<Version> versions,
                       Describe describe)
    : QDialog(parent), versions_(std::move(versions)), describe_(std::move(describe)) {
    setObjectName(QStringLiteral("frHistory"));
    setWindowTitle(caption);
    setDialogFlags(this, Qt::Dialog);
    resize(760, 520);

    list_ = new QTableWidget(static_cast<int>(versions_.size()), 4, this);
    list_->setObjectName(QStringLiteral("HistoryList"));
    list_->setHorizontalHeaderLabels({msg(Msg::HistoryDate), msg(Msg::HistoryMachine),
                                      msg(Msg::HistoryVersion), msg(Msg::HistoryChange)});
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    for (int r = 0; r < list_->rowCount(); ++r) {
        const Version& v = versions_[static_cast<std::size_t>(r)];
        const QString cells[] = {
            QString::fromStdString(v.date), QString::fromUtf8(v.machine.c_str()),
            QString::fromStdString(v.shortId), QString::fromUtf8(v.message.c_str())};
        for (int c = 0; c < 4; ++c) list_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    list_->resizeColumnsToContents();

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("HistoryDetails"));
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(list_);
    split->addWidget(details_);
    split->setChildrenCollapsible(false);

    restore_ = new QPushButton(msg(Msg::HistoryRestoreVersion), this);
    restore_->setObjectName(QStringLiteral("btRestoreVersion"));
    restoreSection_ = new QPushButton(msg(Msg::HistoryRestoreSection), this);
    restoreSection_->setObjectName(QStringLiteral("btRestoreSection"));
    sections_ = new QComboBox(this);
    sections_->setObjectName(QStringLiteral("HistorySection"));
    sections_->setMinimumContentsLength(16);
    auto* close = new QPushButton(msg(Msg::ButtonClose), this);
    close->setObjectName(QStringLiteral("btClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addSpacing(12);
    buttons->addWidget(restoreSection_);
    buttons->addWidget(sections_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);

    connect(list_, &QTableWidget::itemSelectionChanged, this, &TfrHistory::showDetails);
    connect(restore_, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Version;
        accept();
    });
    connect(restoreSection_, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Section;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (!versions_.empty()) selectRow(0);
}

void TfrHistory::selectRow(int row) { list_->selectRow(row); }

const Version* TfrHistory::chosen() const {
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) return nullptr;
    return &versions_[static_cast<std::size_t>(row)];
}

QString TfrHistory::section() const { return sections_->currentText(); }

void TfrHistory::showDetails() {
    const Version* v = chosen();
    const Details d = v ? describe_(*v) : Details{};
    details_->setPlainText(d.text);
    sections_->clear();
    sections_->addItems(d.sections);
    const qsizetype at = d.sections.indexOf(preferred_);
    if (at >= 0) sections_->setCurrentIndex(static_cast<int>(at));
    // The newest version is the catalogue as it is: there is nothing to go back to.
    const bool older = v && v != &versions_.front();
    restore_->setEnabled(older);
    restoreSection_->setEnabled(older && !d.sections.isEmpty());
}

}  // namespace mirel
