#include "ui/window/toolicons.h"

#include <QFont>
#include <QPainter>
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

QIcon programIcon() {
    // The sizes a window and a tray show; the large ones, for launchers, are the
    // desktop entry's (the theme's icons), not decoded at every start.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/org.example.mirel-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

}  // namespace mirel
