#pragma once
// The section list ("main"): a list view over the section names that the window and
// the tests address by row, as they did the list widget before it.
#include <QItemSelectionModel>
#include <QListView>
#include <QString>
#include <string>
#include <vector>

namespace mirel {

class SectionListModel;

class SectionList : public QListView {
    Q_OBJECT
public:
    explicit SectionList(QWidget* parent = nullptr);

    SectionListModel* sections() const { return model_; }
    // The rows anew over `names`, no row current.
    void showNames(const std::vector<std::string>* names);

    int count() const;
    // The current row, -1 for none.
    int currentRow() const;
    // Makes `row` current and the one selected; -1: none current.
    void setCurrentRow(int row);
    void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
    bool isRowSelected(int row) const;
    QString text(int row) const;
    void setText(int row, const QString& text);

signals:
    void currentRowChanged(int row);

private:
    SectionListModel* model_;
};

}  // namespace mirel
