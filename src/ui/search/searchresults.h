#pragma once
// The search's result list: one row per link found (section, address, title,
// description), read from the result when shown, so a million rows cost nothing.
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

#include "ui/search/searchrunner.h"

namespace mirel {

class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultModel(QObject* parent = nullptr);

    void show(std::shared_ptr<const SearchResult> result);
    void clear();
    const SearchResult* result() const { return result_.get(); }
    // The link of row r.
    LinkHit hit(int row) const;
    void setHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const SearchResult> result_;
    QStringList headers_;
};

}  // namespace mirel
