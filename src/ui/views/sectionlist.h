#pragma once
// The section list ("main"): a one-column table of the section names, whose rows are
// all one height, so that laying out any number of sections costs nothing per row.
// The window and the tests address it by row, as they did the list widget before it.
#include <QItemSelectionModel>
#include <QString>
#include <QTableView>

#include "catalogue/sectionnames.h"

namespace mirel {

class SectionListModel;

class SectionList : public QTableView {
    Q_OBJECT
public:
    explicit SectionList(QWidget* parent = nullptr);

    SectionListModel* sections() const { return model_; }
    // The rows anew over `names`, no row current.
    void showNames(const SectionNames* names);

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

protected:
    // Home and End go to the first and the last section, as in a list.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* e) override;

private:
    // A row as high as the style makes an item of one line of text.
    void fitRowHeight();
    SectionListModel* model_;
};

}  // namespace mirel
