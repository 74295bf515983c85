#include "ui/settings/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace mirel {

namespace {

// Watches a window just shown until its frame is known, then fits it and goes.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget& window) : QObject(&window), window_(&window) {
        window.installEventFilter(this);
        // A window system that frames nothing sends no such event: the watch ends.
        QTimer::singleShot(3000, this, [this] { deleteLater(); });
        QTimer::singleShot(0, this, [this] { check(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            QTimer::singleShot(0, this, [this] { check(); });
        return false;
    }

private:
    void check() {
        if (!window_ || done_) return;
        keepOnScreen(*window_);
        if (window_->frameGeometry() != window_->geometry()) {
            done_ = true;
            deleteLater();
        }
    }

    QPointer<QWidget> window_;
    bool done_ = false;
};

int overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : both.width() * both.height();
}

// The start of a span of `length` inside [from, from + room): pulled back, and at
// `from` when it cannot fit.
int pulledBack(int start, int length, int from, int room) {
    if (length >= room) return from;
    return std::clamp(start, from, from + room - length);
}

}  // namespace

QRect fitOnScreens(const QRect& wanted, const QList<QRect>& available, const QSize& minimum,
                   const QMargins& frame) {
    if (available.isEmpty()) return wanted;
    const QRect outer = wanted.marginsAdded(frame);
    QRect area = available.front();
    int best = 0;
    for (const QRect& a : available) {
        const int o = overlap(outer, a);
        if (o > best) {
            best = o;
            area = a;
        }
    }
    const QRect inner = area.marginsRemoved(frame);
    const int w = std::max(std::min(wanted.width(), inner.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), inner.height()), minimum.height());
    return {pulledBack(wanted.x(), w, inner.x(), inner.width()),
            pulledBack(wanted.y(), h, inner.y(), inner.height()), w, h};
}

QMargins expectedFrame(const QWidget& window) {
    const int side =
        window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {side, title + side, side, side};
}

QList<QRect> availableScreenAreas() {
    QList<QRect> out;
    if (QScreen* primary = QGuiApplication::primaryScreen()) out << primary->availableGeometry();
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) out << s->availableGeometry();
    return out;
}

void keepOnScreen(QWidget& window) {
    if (window.isMaximized() || window.isFullScreen()) return;
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect fitted = fitOnScreens(inner, availableScreenAreas(), window.minimumSize(), frame);
    if (fitted != inner) window.setGeometry(fitted);
}

}  // namespace mirel

namespace mirel {

void keepOnScreenWhenFramed(QWidget& window) { new FrameWatch(window); }

}  // namespace mirel
