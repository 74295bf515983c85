#include "ui/text/textshapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLine>
#include <QTextOption>
#include <QtMath>
#include <algorithm>

namespace mirel {

namespace {

// As a plain text editor sets its tabs.
constexpr qreal kTabStop = 80;

}  // namespace

void TextShapes::setFont(const QFont& font) {
    font_ = font;
    const QFontMetricsF fm(font);
    lineHeight_ = qCeil(fm.height());
    ascent_ = fm.ascent();
    average_ = std::max<qreal>(1, fm.averageCharWidth());
    clear();
}

void TextShapes::clear() { widths_.clear(); }

void TextShapes::changed(qsizetype line, qsizetype column) {
    if (line < 0) {
        clear();
        return;
    }
    auto found = widths_.find(line);
    if (found == widths_.end()) return;
    // Pieces that end before the change keep their text, and so their widths.
    const auto first = static_cast<std::size_t>(std::max<qsizetype>(0, column / kChunk - 1));
    auto& w = found->second;
    for (std::size_t k = first; k < w.size(); ++k) w[k] = -1;
}

qsizetype TextShapes::chunks(const QString& text) const {
    return std::max<qsizetype>(1, (text.size() + kChunk - 1) / kChunk);
}

qsizetype TextShapes::boundary(const QString& text, qsizetype k) const {
    if (k <= 0) return 0;
    const qsizetype b = k * kChunk;
    if (b >= text.size()) return text.size();
    // A piece never ends between the two halves of a character.
    return text.at(b).isLowSurrogate() ? b + 1 : b;
}

std::vector<qreal>& TextShapes::widths(qsizetype line, const QString& text) {
    auto& w = widths_[line];
    const auto n = static_cast<std::size_t>(chunks(text));
    if (w.size() != n) w.resize(n, -1);
    return w;
}

TextShapes::Piece TextShapes::piece(qsizetype line, const QString& text, qsizetype k) {
    Piece p{boundary(text, k), boundary(text, k + 1), 0};
    if (k == 0) return p;
    const auto& w = widths(line, text);
    for (qsizetype j = 0; j < k; ++j) {
        const qreal known = w[static_cast<std::size_t>(j)];
        p.x += known >= 0 ? known : estimate(boundary(text, j + 1) - boundary(text, j));
    }
    return p;
}

std::unique_ptr<QTextLayout> TextShapes::layOut(qsizetype line, const QString& text, qsizetype k) {
    const qsizetype from = boundary(text, k), to = boundary(text, k + 1);
    auto layout = std::make_unique<QTextLayout>(text.mid(from, to - from), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine l = layout->createLine();
    if (l.isValid()) l.setLineWidth(1e9);
    layout->endLayout();
    if (chunks(text) > 1) {
        auto& w = widths(line, text);
        w[static_cast<std::size_t>(k)] = l.isValid() ? l.naturalTextWidth() : 0;
    }
    return layout;
}

qreal TextShapes::xOf(qsizetype line, const QString& text, qsizetype column) {
    column = std::clamp<qsizetype>(column, 0, text.size());
    const qsizetype n = chunks(text);
    qsizetype k = std::min(n - 1, column / kChunk);
    if (k > 0 && column < boundary(text, k)) --k;
    const Piece p = piece(line, text, k);
    const auto layout = layOut(line, text, k);
    const QTextLine l = layout->lineAt(0);
    return p.x + (l.isValid() ? l.cursorToX(static_cast<int>(column - p.from)) : 0);
}

qsizetype TextShapes::columnAt(qsizetype line, const QString& text, qreal x) {
    const qsizetype n = chunks(text);
    qreal at = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype from = boundary(text, k), to = boundary(text, k + 1);
        qreal w = -1;
        if (n > 1) w = widths(line, text)[static_cast<std::size_t>(k)];
        if (w < 0) w = estimate(to - from);
        if (x < at + w || k == n - 1) {
            const auto layout = layOut(line, text, k);
            const QTextLine l = layout->lineAt(0);
            if (!l.isValid()) return from;
            return from + l.xToCursor(x - at, QTextLine::CursorBetweenCharacters);
        }
        at += w;
    }
    return text.size();
}

qreal TextShapes::width(qsizetype line, const QString& text) {
    const qsizetype n = chunks(text);
    if (n == 1) {
        const auto layout = layOut(line, text, 0);
        const QTextLine l = layout->lineAt(0);
        return l.isValid() ? l.naturalTextWidth() : 0;
    }
    const Piece last = piece(line, text, n - 1);
    const qreal known = widths(line, text)[static_cast<std::size_t>(n - 1)];
    return last.x + (known >= 0 ? known : estimate(last.to - last.from));
}

qreal TextShapes::draw(QPainter& p, qsizetype line, const QString& text, QPointF origin, qreal left,
                       qreal right, qsizetype selFrom, qsizetype selTo, const QPalette& palette) {
    const qsizetype n = chunks(text);
    qreal at = 0;
    for (qsizetype k = 0; k < n && at <= right; ++k) {
        const qsizetype from = boundary(text, k), to = boundary(text, k + 1);
        qreal w = -1;
        if (n > 1) w = widths(line, text)[static_cast<std::size_t>(k)];
        if (w >= 0 && at + w < left) {
            at += w;
            continue;
        }
        if (w < 0 && at + estimate(to - from) < left && n > 1) {
            at += estimate(to - from);
            continue;
        }
        const auto layout = layOut(line, text, k);
        QList<QTextLayout::FormatRange> selection;
        if (selFrom < to && selTo > from && selFrom < selTo) {
            QTextLayout::FormatRange r;
            r.start = static_cast<int>(std::max(selFrom, from) - from);
            r.length = static_cast<int>(std::min(selTo, to) - from) - r.start;
            r.format.setBackground(palette.brush(QPalette::Highlight));
            r.format.setForeground(palette.brush(QPalette::HighlightedText));
            selection.push_back(r);
        }
        layout->draw(&p, origin + QPointF(at, 0), selection);
        const QTextLine l = layout->lineAt(0);
        at += l.isValid() ? l.naturalTextWidth() : 0;
    }
    return n == 1 ? at : width(line, text);
}

}  // namespace mirel
