#include "ui/text/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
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
