#include "ui/window/lazyicon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace mirel {

namespace {

// Stands for the icon until it is drawn or measured; copies share what was made.
class LazyIconEngine : public QIconEngine {
public:
    LazyIconEngine(QString name, QStyle::StandardPixmap fallback)
        : made_(std::make_shared<Made>(Made{std::move(name), fallback, {}, false})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    // Asked when buttons are laid out: square pictures fill the size asked, and the
    // picture is not made for it.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (!made_->done) {
            const int side = std::min(size.width(), size.height());
            return {side, side};
        }
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return made_->name; }
    bool isNull() override { return false; }  // a standard picture always stands behind it
    QString key() const override { return QStringLiteral("mirel-lazy"); }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    struct Made {
        QString name;
        QStyle::StandardPixmap fallback;
        QIcon icon;
        bool done;
    };

    const QIcon& icon() {
        Made& m = *made_;
        if (!m.done) {
            m.done = true;
            m.icon = QIcon::fromTheme(m.name);
            if (m.icon.isNull()) m.icon = QApplication::style()->standardIcon(m.fallback);
        }
        return m.icon;
    }

    std::shared_ptr<Made> made_;
};

}  // namespace

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    static QHash<QString, QIcon> made;
    const QString key = QLatin1String(name);
    auto it = made.find(key);
    if (it == made.end()) it = made.insert(key, QIcon(new LazyIconEngine(key, fallback)));
    return *it;
}

}  // namespace mirel
