#include "ui/lazyicon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <memory>

namespace mirel {

namespace {

// Stands for the icon until it is drawn; copies share what was made.
class LazyIconEngine : public QIconEngine {
public:
    using Make = std::function<QIcon()>;
    LazyIconEngine(QString name, Make make)
        : made_(std::make_shared<Made>(Made{std::move(name), std::move(make), {}, false})) {}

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
        Make make;
        QIcon icon;
        bool done;
    };

    const QIcon& icon() {
        Made& m = *made_;
        if (!m.done) {
            m.done = true;
            m.icon = m.make();
        }
        return m.icon;
    }

    std::shared_ptr<Made> made_;
};

}  // namespace

QIcon lazyIcon(std::function<QIcon()> make) {
    return QIcon(new LazyIconEngine({}, std::move(make)));
}

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    static QHash<QString, QIcon> made;
    const QString key = QLatin1String(name);
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, QIcon(new LazyIconEngine(key, [key, fallback] {
                             QIcon icon = QIcon::fromTheme(key);
                             return icon.isNull() ? QApplication::style()->standardIcon(fallback)
                                                  : icon;
                         })));
    return *it;
}

LazyIconStyle::LazyIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon LazyIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                  const QWidget* widget) const {
    // The standard pictures differ only by the direction of the text: a picture asked
    // with an option is made with a copy of it, the plain ones once.
    const Qt::LayoutDirection direction =
        option ? option->direction : QGuiApplication::layoutDirection();
    const int key = static_cast<int>(which) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
    if (!option) {
        auto it = made_.find(key);
        if (it != made_.end()) return *it;
    }
    QStyle* base = baseStyle();
    std::shared_ptr<const QStyleOption> copy;
    if (option) copy = std::make_shared<const QStyleOption>(*option);
    const QPointer<const QWidget> from(widget);
    QIcon icon(new LazyIconEngine({}, [base, which, copy, from] {
        return base->standardIcon(which, copy.get(), from.data());
    }));
    if (!option) made_.insert(key, icon);
    return icon;
}

}  // namespace mirel
