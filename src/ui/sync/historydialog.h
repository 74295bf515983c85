#pragma once
// "History...": the versions of the catalogue (date, machine, version, what changed),
// what the chosen one changed link by link, and a way back to it whole or to one of
// its sections. The dialog only shows and chooses; HistoryCommands restores.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "sync/history.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace mirel {

class TfrHistory : public QDialog {
    Q_OBJECT
public:
    // What a version changed, as lines of text, and the names of its sections.
    struct Details {
        QString text;
        QStringList sections;
    };
    using Describe = std::function<Details(const Version&)>;

    TfrHistory(QWidget* parent, const QString& caption, std::vector<Version> versions,
               Describe describe);

    enum class Choice { None, Version, Section };
    Choice choice() const { return choice_; }
    // The version chosen (the one selected), and the section for Choice::Section.
    const Version* chosen() const;
    QString section() const;
    // Selects row `row` (0: the newest), as a click does.
    void selectRow(int row);
    // The section offered first for a restore, when the version holds it.
    void preferSection(const QString& name) {
        preferred_ = name;
        showDetails();
    }

private:
    void showDetails();

    std::vector<Version> versions_;
    Describe describe_;
    QTableWidget* list_;
    QPlainTextEdit* details_;
    QComboBox* sections_;
    QPushButton *restore_, *restoreSection_;
    Choice choice_ = Choice::None;
    QString preferred_;
};

}  // namespace mirel
