#pragma once
// The text view's document: a section's link lines, read where they are, with the
// user's edits on top and their take-back. A line is converted for the window only
// when it is asked for, so a section of any size shows at once; a line that was
// edited is held on its own, and every other one stays the section's.
#include <QString>
#include <compare>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "catalogue/linklines.h"

namespace mirel {

// A place in the text: a line and a character (UTF-16 unit) in it, from 0.
struct TextPos {
    qsizetype line = 0;
    qsizetype column = 0;
    friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

class TextLines {
public:
    // What an edit was, for joining a run of typing into one step of the take-back.
    enum class Edit { Typing, Erasing, Other };

    TextLines() = default;

    // Shows `lines` (shared, not copied), with nothing to undo.
    void reset(const LinkLines& lines);
    // Replaces every line by these (split at line breaks): an edit, but none that
    // undo takes back.
    void resetText(const QString& text);

    qsizetype lineCount() const;
    // The text of line i as the window shows it.
    QString line(qsizetype i) const;
    qsizetype lineLength(qsizetype i) const { return line(i).size(); }
    TextPos end() const;
    // A place moved into the text.
    TextPos clamp(TextPos p) const;

    // The text between a and b (a <= b), lines joined by '\n'.
    QString text(TextPos a, TextPos b) const;
    QString toPlainText() const { return text({}, end()); }

    // Replaces the text between a and b (a <= b) by `text`, as one step that undo()
    // takes back; a run of typing (or of erasing) at one place joins the step before.
    // Returns the end of the text put in.
    TextPos replace(TextPos a, TextPos b, const QString& text, Edit kind = Edit::Other);
    // The next edit starts a step of its own.
    void breakStep() { joinable_ = false; }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Takes back / puts back the last step; false when there is none. `caret` is where
    // the text put back ends.
    bool undo(TextPos& caret);
    bool redo(TextPos& caret);

    // Shows these very lines (a copy of them, unchanged since), whatever was edited.
    bool reads(const LinkLines& lines) const { return base_.sharesWith(lines); }
    // Edited since the last reset (an edit taken back by undo still counts).
    bool modified() const { return modified_; }
    // The lines to store: every line that is not empty after space-trimming, in
    // order. Lines never edited are the section's own, byte for byte.
    LinkLines stored() const;

private:
    // A line of the text: >= 0 a line of the section, < 0 a line held here (-1 - slot).
    using Ref = std::int64_t;
    // Text taken out or to put in: `head`, or head, line break, `lines` each followed
    // by a line break, then `tail`.
    struct Piece {
        QString head;
        std::vector<Ref> lines;
        QString tail;
        bool multiLine = false;
    };
    struct Step {
        TextPos at;   // where it starts
        TextPos end;  // where the text it put in ends
        Piece other;  // the text it took out (after undo: the text to put in again)
        Edit kind = Edit::Other;
    };

    Ref ref(qsizetype i) const;
    // The line table, built on the first edit.
    void ensureRefs();
    Ref hold(QString text);
    void release(Ref r);
    void release(Piece& p);
    void setLine(qsizetype i, QString text);
    Piece pieceOf(const QString& text);
    Piece cut(TextPos a, TextPos b);
    TextPos put(TextPos at, Piece&& p);
    void dropRedo();

    LinkLines base_;
    std::vector<Ref> refs_;  // empty while line i is the section's line i
    std::vector<QString> owned_;
    std::vector<std::size_t> free_;  // unused slots of owned_
    std::vector<Step> undo_, redo_;
    bool joinable_ = false;
    bool modified_ = false;

    // Lines of the section converted for the window, the latest few.
    mutable std::unordered_map<std::size_t, QString> shown_;
    mutable qsizetype shownChars_ = 0;
};

}  // namespace mirel
