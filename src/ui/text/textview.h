#pragma once
// The text view: a plain-text editor without wrap over a section's link lines. It
// lays out and converts only the lines on screen, so a section of a million lines
// shows at once and costs little more than the lines themselves; typing, selecting,
// the caret, the clipboard and undo of its own edits work as in any text field.
#include <QAbstractScrollArea>
#include <QBasicTimer>

#include "ui/text/textlines.h"
#include "ui/text/textshapes.h"

namespace mirel {

class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    const TextLines& document() const { return doc_; }

    // Shows `lines` (shared, not copied): the caret at the top, nothing to undo.
    void showLines(const LinkLines& lines);
    // Replaces the whole text (split at line breaks): an edit, though none that undo
    // takes back; the caret at the top.
    void setPlainText(const QString& text);
    QString toPlainText() const { return doc_.toPlainText(); }
    // Edited since it was last filled (an edit taken back by undo counts too).
    bool isModified() const { return doc_.modified(); }

    TextPos caret() const { return caret_; }
    bool hasSelection() const { return anchor_ != caret_; }
    QString selectedText() const;
    // Puts the caret at `p`; with `select` the selection runs from where it was.
    void moveCaret(TextPos p, bool select = false);

    // The user's edits, each one step of undo.
    void insertPlainText(const QString& text);
    void paste();
    void copy() const;
    void cut();
    void selectAll();
    // Erases the selection, as Delete does.
    void eraseSelection();
    void undo();
    void redo();
    bool isUndoAvailable() const { return doc_.canUndo(); }
    bool isRedoAvailable() const { return doc_.canRedo(); }

    // The first line on screen.
    qsizetype firstVisibleLine() const;
    // Lines that fit on the screen.
    qsizetype visibleLines() const;

signals:
    // The text was changed by the user.
    void edited();
    // The user asked for the context menu, at this point of the screen.
    void menuWanted(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void changeEvent(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Move {
        Left,
        Right,
        WordLeft,
        WordRight,
        LineStart,
        LineEnd,
        Up,
        Down,
        PageUp,
        PageDown,
        Start,
        End
    };
    // Letters, digits and '_': what a word move or a double click takes together.
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    // The key's move and whether it selects; false for a key that moves nothing.
    static bool moveOf(QKeyEvent* e, Move& move, bool& select);
    TextPos moved(Move m) const;
    // Handles an editing key; false when it is none.
    bool editKey(QKeyEvent* e);
    // Replaces the selection (or nothing, at the caret) by `text` as the user's edit.
    void type(const QString& text, TextLines::Edit kind);
    // Erases the selection, or what lies between the caret and `to`.
    void erase(TextPos to);
    // After an edit that started at `from` (line count changed or not).
    void afterEdit(TextPos from, qsizetype linesBefore, TextPos caret);

    TextPos posAt(QPoint viewportPoint) const;
    QRect caretRect() const;
    qreal xOf(TextPos p) const;
    void ensureCaretVisible();
    void updateScrollBars();
    void restartBlink();
    void offerSelection() const;
    qreal lineHeight() const { return shapes_.lineHeight(); }

    TextLines doc_;
    mutable TextShapes shapes_;
    TextPos caret_, anchor_;
    qreal wantedX_ = -1;  // the column the caret keeps moving up and down
    qreal widest_ = 0;    // the widest line laid out so far
    bool caretShown_ = true;
    bool dragging_ = false;
    QBasicTimer blink_;
};

}  // namespace mirel
