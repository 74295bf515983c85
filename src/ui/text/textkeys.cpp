// The text view's keys: moving the caret, editing, and keeping its keys from the
// window's shortcuts.
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/text/textview.h"

namespace mirel {

bool TextView::moveOf(QKeyEvent* e, Move& move, bool& select) {
    struct KeyMove {
        QKeySequence::StandardKey key;
        Move move;
        bool select;
    };
    static const KeyMove moves[] = {
        {QKeySequence::MoveToNextChar, Move::Right, false},
        {QKeySequence::MoveToPreviousChar, Move::Left, false},
        {QKeySequence::SelectNextChar, Move::Right, true},
        {QKeySequence::SelectPreviousChar, Move::Left, true},
        {QKeySequence::MoveToNextWord, Move::WordRight, false},
        {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
        {QKeySequence::SelectNextWord, Move::WordRight, true},
        {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
        {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
        {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
        {QKeySequence::SelectStartOfLine, Move::LineStart, true},
        {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
        {QKeySequence::MoveToStartOfBlock, Move::LineStart, false},
        {QKeySequence::MoveToEndOfBlock, Move::LineEnd, false},
        {QKeySequence::SelectStartOfBlock, Move::LineStart, true},
        {QKeySequence::SelectEndOfBlock, Move::LineEnd, true},
        {QKeySequence::MoveToNextLine, Move::Down, false},
        {QKeySequence::MoveToPreviousLine, Move::Up, false},
        {QKeySequence::SelectNextLine, Move::Down, true},
        {QKeySequence::SelectPreviousLine, Move::Up, true},
        {QKeySequence::MoveToNextPage, Move::PageDown, false},
        {QKeySequence::MoveToPreviousPage, Move::PageUp, false},
        {QKeySequence::SelectNextPage, Move::PageDown, true},
        {QKeySequence::SelectPreviousPage, Move::PageUp, true},
        {QKeySequence::MoveToStartOfDocument, Move::Start, false},
        {QKeySequence::MoveToEndOfDocument, Move::End, false},
        {QKeySequence::SelectStartOfDocument, Move::Start, true},
        {QKeySequence::SelectEndOfDocument, Move::End, true},
    };
    for (const KeyMove& m : moves) {
        if (e->matches(m.key)) {
            move = m.move;
            select = m.select;
            return true;
        }
    }
    return false;
}

TextPos TextView::moved(Move m) const {
    TextPos p = caret_;
    const QString text = doc_.line(p.line);
    switch (m) {
        case Move::Left:
            if (p.column > 0) {
                --p.column;
                if (p.column > 0 && text.at(p.column).isLowSurrogate() &&
                    text.at(p.column - 1).isHighSurrogate())
                    --p.column;
            } else if (p.line > 0) {
                --p.line;
                p.column = doc_.lineLength(p.line);
            }
            return p;
        case Move::Right:
            if (p.column < text.size()) {
                ++p.column;
                if (p.column < text.size() && text.at(p.column).isLowSurrogate()) ++p.column;
            } else if (p.line + 1 < doc_.lineCount()) {
                ++p.line;
                p.column = 0;
            }
            return p;
        case Move::WordLeft: {
            if (p.column == 0)
                return p.line > 0 ? TextPos{p.line - 1, doc_.lineLength(p.line - 1)} : p;
            qsizetype c = p.column;
            while (c > 0 && text.at(c - 1).isSpace()) --c;
            if (c > 0 && isWordChar(text.at(c - 1)))
                while (c > 0 && isWordChar(text.at(c - 1))) --c;
            else if (c > 0)
                --c;
            return {p.line, c};
        }
        case Move::WordRight: {
            if (p.column >= text.size())
                return p.line + 1 < doc_.lineCount() ? TextPos{p.line + 1, 0} : p;
            qsizetype c = p.column;
            if (isWordChar(text.at(c)))
                while (c < text.size() && isWordChar(text.at(c))) ++c;
            else if (!text.at(c).isSpace())
                ++c;
            while (c < text.size() && text.at(c).isSpace()) ++c;
            return {p.line, c};
        }
        case Move::LineStart:
            return {p.line, 0};
        case Move::LineEnd:
            return {p.line, text.size()};
        case Move::Up:
        case Move::Down:
        case Move::PageUp:
        case Move::PageDown: {
            const qsizetype step = m == Move::Up || m == Move::Down ? 1 : visibleLines();
            const bool up = m == Move::Up || m == Move::PageUp;
            if (up && p.line == 0) return {0, 0};
            if (!up && p.line == doc_.lineCount() - 1) return {p.line, text.size()};
            const qsizetype line =
                std::clamp<qsizetype>(p.line + (up ? -step : step), 0, doc_.lineCount() - 1);
            const qreal x = wantedX_ >= 0 ? wantedX_ : xOf(p);
            return {line, shapes_.columnAt(line, doc_.line(line), x)};
        }
        case Move::Start:
            return {};
        case Move::End:
            return doc_.end();
    }
    return p;
}

bool TextView::editKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo)) {
        redo();
    } else if (e->matches(QKeySequence::Copy)) {
        copy();
    } else if (e->matches(QKeySequence::Cut)) {
        cut();
    } else if (e->matches(QKeySequence::Paste)) {
        paste();
    } else if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        erase(moved(Move::WordLeft));
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        erase(moved(Move::WordRight));
    } else if (e->matches(QKeySequence::Delete)) {
        erase(moved(Move::Right));
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        erase(moved(Move::Left));
    } else if (e->matches(QKeySequence::InsertParagraphSeparator) ||
               e->matches(QKeySequence::InsertLineSeparator)) {
        doc_.breakStep();
        type(QStringLiteral("\n"), TextLines::Edit::Other);
    } else if (e->key() == Qt::Key_Backtab) {
        // Kept, as a text field keeps Tab: the window's own keys leave it.
    } else {
        const QString text = e->text();
        if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')))
            return false;
        type(text, TextLines::Edit::Typing);
    }
    return true;
}

void TextView::keyPressEvent(QKeyEvent* e) {
    Move move;
    bool select = false;
    if (moveOf(e, move, select)) {
        const bool vertical = move == Move::Up || move == Move::Down || move == Move::PageUp ||
                              move == Move::PageDown;
        if (vertical && wantedX_ < 0) wantedX_ = xOf(caret_);
        TextPos to = moved(move);
        // Without Shift, Left and Right first close a selection to its side.
        if (!select && hasSelection() && (move == Move::Left || move == Move::Right))
            to = move == Move::Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
        const qreal keep = wantedX_;
        if (move == Move::PageUp || move == Move::PageDown) {
            QScrollBar* v = verticalScrollBar();
            v->setValue(v->value() + static_cast<int>(to.line - caret_.line));
        }
        moveCaret(to, select);
        wantedX_ = vertical ? keep : -1;
        if (select) offerSelection();
        e->accept();
        return;
    }
    if (editKey(e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool TextView::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // Editing keys belong to the view, not to a shortcut of the window.
        auto* k = static_cast<QKeyEvent*>(e);
        Move move;
        bool select = false;
        const bool plainText = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Undo and redo with nothing of the view's own to undo reach the window's.
        if (plainText || moveOf(k, move, select) ||
            (k->matches(QKeySequence::Undo) && isUndoAvailable()) ||
            (k->matches(QKeySequence::Redo) && isRedoAvailable()) ||
            k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) ||
            k->matches(QKeySequence::Paste) || k->matches(QKeySequence::SelectAll) ||
            k->matches(QKeySequence::Delete) || k->matches(QKeySequence::DeleteStartOfWord) ||
            k->matches(QKeySequence::DeleteEndOfWord) || k->key() == Qt::Key_Backspace) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TextView::focusNextPrevChild(bool) { return false; }  // Tab types a tab

}  // namespace mirel
