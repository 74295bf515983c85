#include "ui/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QtMath>
#include <algorithm>

namespace mirel {

namespace {

// Room around the text, as a plain text editor leaves it.
constexpr int kMargin = 4;
// A selection spanning more lines than this is not offered to the X11 selection.
constexpr qsizetype kOfferedLines = 10000;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    shapes_.setFont(font());
    updateScrollBars();
}

void TextView::showLines(const LinkLines& lines) {
    doc_.reset(lines);
    shapes_.clear();
    caret_ = anchor_ = {};
    wantedX_ = -1;
    widest_ = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void TextView::setPlainText(const QString& text) {
    showLines({});
    doc_.resetText(text);
    updateScrollBars();
    viewport()->update();
    emit edited();
}

QString TextView::selectedText() const {
    return doc_.text(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void TextView::moveCaret(TextPos p, bool select) {
    const TextPos before = caret_, beforeAnchor = anchor_;
    caret_ = doc_.clamp(p);
    if (!select) anchor_ = caret_;
    if (caret_ == before && anchor_ == beforeAnchor) return;
    doc_.breakStep();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

qsizetype TextView::firstVisibleLine() const { return verticalScrollBar()->value(); }

qsizetype TextView::visibleLines() const {
    return std::max<qsizetype>(
        1, static_cast<qsizetype>((viewport()->height() - kMargin) / lineHeight()));
}

// --- Edits -------------------------------------------------------------------------

void TextView::afterEdit(TextPos from, qsizetype linesBefore, TextPos caret) {
    shapes_.changed(doc_.lineCount() == linesBefore ? from.line : -1, from.column);
    caret_ = anchor_ = caret;
    wantedX_ = -1;
    updateScrollBars();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit edited();
}

void TextView::type(const QString& text, TextLines::Edit kind) {
    const TextPos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    if (from == to && text.isEmpty()) return;
    const qsizetype before = doc_.lineCount();
    const TextPos end = doc_.replace(from, to, text, from == to ? kind : TextLines::Edit::Other);
    afterEdit(from, before, end);
}

void TextView::erase(TextPos to) {
    if (hasSelection()) {
        type(QString(), TextLines::Edit::Other);
        return;
    }
    const TextPos a = std::min(caret_, to), b = std::max(caret_, to);
    if (a == b) return;
    const qsizetype before = doc_.lineCount();
    const TextPos end = doc_.replace(a, b, QString(), TextLines::Edit::Erasing);
    afterEdit(a, before, end);
}

void TextView::insertPlainText(const QString& text) {
    doc_.breakStep();
    type(text, TextLines::Edit::Other);
    doc_.breakStep();
}

void TextView::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) insertPlainText(text);
}

void TextView::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void TextView::cut() {
    if (!hasSelection()) return;
    copy();
    doc_.breakStep();
    type(QString(), TextLines::Edit::Other);
}

void TextView::selectAll() {
    anchor_ = {};
    caret_ = doc_.end();
    doc_.breakStep();
    ensureCaretVisible();
    viewport()->update();
    offerSelection();
}

void TextView::eraseSelection() {
    if (!hasSelection()) return;
    doc_.breakStep();
    type(QString(), TextLines::Edit::Other);
}

void TextView::undo() {
    TextPos c;
    if (!doc_.undo(c)) return;
    shapes_.clear();
    afterEdit({}, doc_.lineCount(), c);
}

void TextView::redo() {
    TextPos c;
    if (!doc_.redo(c)) return;
    shapes_.clear();
    afterEdit({}, doc_.lineCount(), c);
}

void TextView::offerSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !hasSelection()) return;
    if (std::abs(caret_.line - anchor_.line) > kOfferedLines) return;
    clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Keys --------------------------------------------------------------------------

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
            v->setValue(v->value() + (to.line - caret_.line));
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
        if (plainText || moveOf(k, move, select) || k->matches(QKeySequence::Undo) ||
            k->matches(QKeySequence::Redo) || k->matches(QKeySequence::Copy) ||
            k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste) ||
            k->matches(QKeySequence::SelectAll) || k->matches(QKeySequence::Delete) ||
            k->matches(QKeySequence::DeleteStartOfWord) ||
            k->matches(QKeySequence::DeleteEndOfWord) || k->key() == Qt::Key_Backspace) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TextView::focusNextPrevChild(bool) { return false; }  // Tab types a tab

// --- Mouse -------------------------------------------------------------------------

TextPos TextView::posAt(QPoint point) const {
    const qsizetype line = std::clamp<qsizetype>(
        firstVisibleLine() + static_cast<qsizetype>(qFloor((point.y() - kMargin) / lineHeight())),
        0, doc_.lineCount() - 1);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    return {line, shapes_.columnAt(line, doc_.line(line), x)};
}

void TextView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        moveCaret(posAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
        dragging_ = true;
        wantedX_ = -1;
        e->accept();
        return;
    }
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        moveCaret(posAt(e->position().toPoint()));
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) insertPlainText(text);
        e->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void TextView::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton)) {
        moveCaret(posAt(e->position().toPoint()), true);
        e->accept();
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(e);
}

void TextView::mouseReleaseEvent(QMouseEvent* e) {
    if (dragging_ && e->button() == Qt::LeftButton) {
        dragging_ = false;
        offerSelection();
        e->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void TextView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
    const TextPos p = posAt(e->position().toPoint());
    const QString text = doc_.line(p.line);
    qsizetype from = p.column, to = p.column;
    while (from > 0 && isWordChar(text.at(from - 1))) --from;
    while (to < text.size() && isWordChar(text.at(to))) ++to;
    anchor_ = {p.line, from};
    caret_ = {p.line, to};
    doc_.breakStep();
    viewport()->update();
    offerSelection();
    e->accept();
}

void TextView::contextMenuEvent(QContextMenuEvent* e) {
    emit menuWanted(e->globalPos());
    e->accept();
}

// --- Input methods -----------------------------------------------------------------

void TextView::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty() || e->replacementLength() > 0)
        type(e->commitString(), TextLines::Edit::Typing);
    e->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Around the caret only: a line may be very long.
    constexpr qsizetype kAround = 512;
    const QString line = doc_.line(caret_.line);
    const qsizetype from = std::max<qsizetype>(0, caret_.column - kAround);
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return caretRect();
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(caret_.column - from);
        case Qt::ImAnchorPosition:
            return static_cast<int>((anchor_.line == caret_.line
                                         ? std::clamp(anchor_.column, from, from + 2 * kAround)
                                         : caret_.column) -
                                    from);
        case Qt::ImSurroundingText:
            return line.mid(from, 2 * kAround);
        case Qt::ImCurrentSelection:
            return anchor_.line == caret_.line ? selectedText() : QString();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Focus and the caret -----------------------------------------------------------

void TextView::restartBlink() {
    caretShown_ = true;
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && period > 0)
        blink_.start(period, this);
    else
        blink_.stop();
}

void TextView::focusInEvent(QFocusEvent* e) {
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(e);
}

void TextView::focusOutEvent(QFocusEvent* e) {
    blink_.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(e);
}

void TextView::timerEvent(QTimerEvent* e) {
    if (e->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(e);
    caretShown_ = !caretShown_;
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void TextView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        shapes_.setFont(font());
        widest_ = 0;
        updateScrollBars();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(e);
}

// --- Geometry and painting ---------------------------------------------------------

qreal TextView::xOf(TextPos p) const { return shapes_.xOf(p.line, doc_.line(p.line), p.column); }

QRect TextView::caretRect() const {
    const qreal x = kMargin - horizontalScrollBar()->value() + xOf(caret_);
    const qreal y = kMargin + static_cast<qreal>(caret_.line - firstVisibleLine()) * lineHeight();
    return QRect(qFloor(x), qFloor(y), 1, qCeil(lineHeight()));
}

void TextView::updateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    const qsizetype page = visibleLines();
    v->setRange(0, static_cast<int>(std::max<qsizetype>(0, doc_.lineCount() - page)));
    v->setPageStep(static_cast<int>(page));
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setRange(0, std::max(0, qCeil(widest_) + 2 * kMargin + 1 - width));
    h->setPageStep(width);
}

void TextView::ensureCaretVisible() {
    QScrollBar* v = verticalScrollBar();
    const qsizetype first = v->value(), page = visibleLines();
    if (caret_.line < first)
        v->setValue(static_cast<int>(caret_.line));
    else if (caret_.line >= first + page)
        v->setValue(static_cast<int>(caret_.line - page + 1));

    QScrollBar* h = horizontalScrollBar();
    const qreal x = xOf(caret_);
    if (x + 1 > widest_) {
        widest_ = x + 1;
        updateScrollBars();
    }
    const int width = viewport()->width() - 2 * kMargin;
    if (x < h->value())
        h->setValue(std::max(0, qFloor(x) - width / 4));
    else if (x > h->value() + width)
        h->setValue(qCeil(x) - width + width / 4);
}

void TextView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TextView::scrollContentsBy(int, int) { viewport()->update(); }

void TextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.setPen(pal.text().color());
    const qsizetype first = firstVisibleLine();
    const qreal left = horizontalScrollBar()->value();
    const qreal right = left + viewport()->width();
    const qsizetype rows = static_cast<qsizetype>(qCeil(viewport()->height() / lineHeight())) + 1;
    const TextPos selFrom = std::min(anchor_, caret_), selTo = std::max(anchor_, caret_);
    const qsizetype last = std::min(doc_.lineCount(), first + rows);
    qreal widest = widest_;
    for (qsizetype i = first; i < last; ++i) {
        const QString text = doc_.line(i);
        const QPointF origin(kMargin - left,
                             kMargin + static_cast<qreal>(i - first) * lineHeight());
        qsizetype from = -1, to = -1;
        if (selFrom != selTo && i >= selFrom.line && i <= selTo.line) {
            from = i == selFrom.line ? selFrom.column : 0;
            to = i == selTo.line ? selTo.column : text.size();
        }
        const qreal width = shapes_.draw(p, i, text, origin, left - kMargin, right, from, to, pal);
        widest = std::max(widest, width);
        // A selected line end shows as a little room after the line.
        if (from >= 0 && i < selTo.line) {
            const qreal x = origin.x() + width;
            p.fillRect(QRectF(x, origin.y(), shapes_.lineHeight() / 3, lineHeight()),
                       pal.brush(QPalette::Highlight));
        }
    }
    if (hasFocus() && caretShown_ && caret_.line >= first && caret_.line < last)
        p.fillRect(caretRect(), pal.text());
    if (widest > widest_) {
        widest_ = widest;
        updateScrollBars();
    }
}

}  // namespace mirel
