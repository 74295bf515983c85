#pragma once
// Icons made when first drawn: a picture that is never shown (a page not opened, a
// dialog not called) is never decoded, and each named or standard icon is made once,
// however many buttons show it.
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <functional>

namespace mirel {

// The icon `make` gives, made when first drawn.
QIcon lazyIcon(std::function<QIcon()> make);

// The icon theme's icon of that name, else the style's standard picture; the same
// object for the same name.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback);

// The application's style with its standard pictures made when first drawn, once
// each (the toolkit's own buttons, menus and dialogs ask for them as they are built,
// shown or not). Installed by the windowed program over the style in use.
class LazyIconStyle : public QProxyStyle {
public:
    explicit LazyIconStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> made_;
};

}  // namespace mirel
