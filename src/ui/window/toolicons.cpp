#include "ui/window/toolicons.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mirel {

namespace {

constexpr int kSide = 48;  // drawn large, scaled down by the toolbar

QPixmap canvas() {
    QPixmap p(kSide, kSide);
    p.fill(Qt::transparent);
    return p;
}

}  // namespace

QIcon addStyleIcon() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = g.font();
    f.setPixelSize(34);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0x30, 0x50, 0x90));
    g.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("{ }"));
    g.setPen(QPen(QColor(0x20, 0x90, 0x30), 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(24, 16, 24, 32);
    g.drawLine(16, 24, 32, 24);
    return QIcon(p);
}

QIcon colourIcon() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor patches[] = {QColor(0xE0, 0x30, 0x30), QColor(0x30, 0xB0, 0x40),
                              QColor(0x30, 0x60, 0xE0), QColor(0xF0, 0xC0, 0x20)};
    const int half = kSide / 2;
    for (int i = 0; i < 4; ++i) {
        g.setPen(Qt::NoPen);
        g.setBrush(patches[i]);
        g.drawRoundedRect(QRect((i % 2) * half + 3, (i / 2) * half + 3, half - 6, half - 6), 4, 4);
    }
    return QIcon(p);
}

namespace {

// The program's icon drawn from its vector form (resources/desktop/org.example.mirel.svg,
// 256 units square) at whatever size is asked: nothing to decode at start.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* g, const QRect& rect, QIcon::Mode, QIcon::State) override {
        g->save();
        g->setRenderHint(QPainter::Antialiasing);
        g->translate(rect.topLeft());
        g->scale(rect.width() / 256.0, rect.height() / 256.0);
        g->setPen(Qt::NoPen);
        const QColor blue(0x2f, 0x6f, 0xb3), pale(0x9b, 0xb8, 0xd8);
        auto box = [g](qreal x, qreal y, qreal w, qreal h, qreal r, const QColor& c) {
            g->setBrush(c);
            g->drawRoundedRect(QRectF(x, y, w, h), r, r);
        };
        box(16, 16, 224, 224, 36, blue);
        QColor banner(Qt::white);
        banner.setAlphaF(0.9);
        box(40, 48, 176, 20, 6, banner);
        box(40, 88, 78, 128, 8, Qt::white);
        box(138, 88, 78, 128, 8, Qt::white);
        for (qreal x : {52.0, 150.0}) box(x, 104, 54, 10, 3, blue);
        const qreal left[] = {44, 50, 38}, right[] = {48, 40};
        for (int i = 0; i < 3; ++i) box(52, 126 + 18 * i, left[i], 8, 3, pale);
        for (int i = 0; i < 2; ++i) box(150, 126 + 18 * i, right[i], 8, 3, pale);
        QPainterPath mark;  // the bookmark on the top right
        mark.moveTo(176, 24);
        mark.lineTo(216, 24);
        mark.lineTo(216, 88);
        mark.lineTo(196, 72);
        mark.lineTo(176, 88);
        mark.closeSubpath();
        g->fillPath(mark, QColor(0xf2, 0xb6, 0x32));
        g->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap p(size);
        p.fill(Qt::transparent);
        QPainter g(&p);
        paint(&g, QRect(QPoint(0, 0), size), mode, state);
        return p;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // What a window manager and a tray pick from.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("mirel-program"); }
};

}  // namespace

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace mirel
