#pragma once
// A list of links found by a command of the window (the link check, the duplicates),
// with a line saying what was found and buttons that act on the chosen rows. The
// command that shows it says what each button does.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace mirel {

class LinkRowsModel;

class LinkListDialog : public QDialog {
    Q_OBJECT
public:
    // `name` is the dialog's object name; `headers` name the columns.
    LinkListDialog(QWidget* parent, const char* name, const QString& caption,
                   const QStringList& headers);
    ~LinkListDialog() override;

    void setSummary(const QString& text);
    QString summary() const;
    // Each row one cell per column; `key` is the caller's number for the row.
    void addRow(const QStringList& cells, std::size_t key);
    int rowCount() const;
    QStringList row(int r) const;
    std::size_t key(int r) const;
    // The chosen rows, in order.
    std::vector<int> chosenRows() const;
    void choose(const std::vector<int>& rows);
    void removeRows(std::vector<int> rows);
    void setCell(int r, int column, const QString& text);

    // A button under the list (`name` its object name) that runs `action`.
    QPushButton* addButton(const char* name, const QString& caption, std::function<void()> action);
    QTableView* table() const { return table_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* summary_;
    QTableView* table_;
    LinkRowsModel* model_;
    QHBoxLayout* buttons_;
};

}  // namespace mirel
