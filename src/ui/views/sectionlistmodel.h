#pragma once
// The section list's rows over the document's section names, held as stored bytes:
// a name becomes a QString only when the view asks for a row it shows, so a
// catalogue of many sections costs the list nothing per section.
#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariant>

#include "catalogue/sectionnames.h"

namespace mirel {

class SectionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SectionListModel(QObject* parent = nullptr);

    // The rows anew over `names` (which must outlive the model or the next reset);
    // texts and fonts set through the list are dropped.
    void reset(const SectionNames* names);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The display text (until the next reset) and the font of a row.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The list shows no header: none has a text.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SectionNames* names_ = nullptr;
    int rows_ = 0;
    QHash<int, QString> texts_;  // rows whose text was set ahead of the names
    QHash<int, QVariant> fonts_;
};

}  // namespace mirel
