#pragma once
// How the text view lays its lines out, without wrap: a line is laid out in pieces of
// at most kChunk characters, and only the pieces on screen, so a line of any length
// costs no more to show than a screen of it. The width of a piece not yet laid out is
// taken from the font's average character; once laid out, its measured width is kept,
// and every place in a line (caret, click, paint) is reckoned from the same widths.
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QPalette;

namespace mirel {

class TextShapes {
public:
    static constexpr qsizetype kChunk = 1024;

    void setFont(const QFont& font);
    qreal lineHeight() const { return lineHeight_; }
    qreal ascent() const { return ascent_; }

    // Lines changed: line `line` from `column` on, or every line (their numbers moved).
    void changed(qsizetype line, qsizetype column);
    void clear();

    // The x of `column` in line `line` (text `text`), from the line's start.
    qreal xOf(qsizetype line, const QString& text, qsizetype column);
    // The column nearest to x.
    qsizetype columnAt(qsizetype line, const QString& text, qreal x);
    // The whole line's width.
    qreal width(qsizetype line, const QString& text);

    // Draws the part of line `line` between x `left` and `right` (line coordinates),
    // the line's start at `origin`; characters [selFrom, selTo) as selected. Returns
    // the line's width.
    qreal draw(QPainter& p, qsizetype line, const QString& text, QPointF origin, qreal left,
               qreal right, qsizetype selFrom, qsizetype selTo, const QPalette& palette);

private:
    struct Piece {
        qsizetype from = 0, to = 0;  // characters of the line
        qreal x = 0;                 // where it starts in the line
    };
    qsizetype chunks(const QString& text) const;
    qsizetype boundary(const QString& text, qsizetype k) const;
    // Piece k of a line, its x reckoned from the widths known.
    Piece piece(qsizetype line, const QString& text, qsizetype k);
    // Piece k laid out; its width is known from then on.
    std::unique_ptr<QTextLayout> layOut(qsizetype line, const QString& text, qsizetype k);
    std::vector<qreal>& widths(qsizetype line, const QString& text);
    qreal estimate(qsizetype chars) const { return static_cast<qreal>(chars) * average_; }

    QFont font_;
    qreal lineHeight_ = 16;
    qreal ascent_ = 12;
    qreal average_ = 7;
    // Long lines: the width of each piece, < 0 while not laid out.
    std::unordered_map<qsizetype, std::vector<qreal>> widths_;
};

}  // namespace mirel
