#pragma once
// Undo and redo of what the window's commands change in the catalogue. When a command
// ends, the history compares the catalogue with what it held when the one before
// ended, and keeps the run of sections that differ, before and after, as one step.
// Sections share their lines with the catalogue, so a step costs little more than its
// entry texts. The history starts anew only when another catalogue file is opened.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/section.h"

class QUndoStack;

namespace mirel {

class LinkViews;

class UndoHistory : public QObject {
    Q_OBJECT
public:
    explicit UndoHistory(LinkViews& views, QObject* parent = nullptr);
    ~UndoHistory() override;

    QUndoStack& stack() { return *stack_; }
    // The catalogue differs from what its file held when last read or written.
    bool modified() const;

    // Puts the sections [pos, pos + remove) of the catalogue back as `sections`,
    // selects `select` and shows it: what undoing and redoing a step does.
    void apply(std::size_t pos, std::size_t remove, const std::vector<Section>& sections,
               int select);

    // What is typed in the link views and not yet taken back goes into the section
    // as a step of its own, before a command changes the section.
    void takeBackTyped();

signals:
    // The catalogue became modified or unmodified.
    void modifiedChanged(bool modified);
    // What undo or redo did, for the status bar.
    void said(const QString& text);

public slots:
    // Ends a command: whatever it changed becomes one step named `what`.
    void record(const QString& what);
    // Ends the taking back of the link views' edits into the selected section.
    void recordEdits();
    // What is typed in the link views is taken back first, as a step of its own.
    void undo();
    void redo();

private:
    // The catalogue as a command left it.
    struct Mark {
        SectionsSnapshot sections;
        std::string file;  // the catalogue file's name
        std::uint64_t revision = 0;
        int selected = -1;
        bool taken = false;
    };
    void takeMark();
    // Selects the grid's row of `line` nearest to row `near`, when the section holds it.
    void selectLine(const std::string& line, int near);

    LinkViews& views_;
    std::unique_ptr<QUndoStack> stack_;
    Mark mark_;
    bool applying_ = false;        // an undo or redo is changing the catalogue
    std::uint64_t seenSaves_ = 0;  // the document's reads and writes seen by record()
};

}  // namespace mirel
