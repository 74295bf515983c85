#include "ui/settings/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "catalogue/settings.h"

namespace mirel {

namespace {

constexpr int kDefaultWidth = 859;
constexpr int kDefaultHeight = 487;

}  // namespace

void WindowPlacement::restore(QWidget& window) const {
    const Settings ini(path_);
    const int w = ini.get(setting::WindowWidth);
    const int h = ini.get(setting::WindowHeight);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w <= 0 || h <= 0) {
        window.resize(kDefaultWidth, kDefaultHeight);
        window.move(avail.center() - QPoint(kDefaultWidth / 2, kDefaultHeight / 2));
        return;
    }
    QRect r(ini.get(setting::WindowLeft), ini.get(setting::WindowTop),
            std::max(w, window.minimumWidth()), std::max(h, window.minimumHeight()));
    // A placement from a larger or another screen must not hide the window.
    if (!avail.intersects(r)) r.moveCenter(avail.center());
    window.setGeometry(r);
    if (ini.get(setting::WindowMaximized)) window.setWindowState(Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget& window, const Settings& settings) const {
    const bool maximized = window.isMaximized();
    const QRect r = maximized ? window.normalGeometry() : window.geometry();
    settings.set(setting::WindowLeft, r.x());
    settings.set(setting::WindowTop, r.y());
    settings.set(setting::WindowWidth, r.width());
    settings.set(setting::WindowHeight, r.height());
    settings.set(setting::WindowMaximized, maximized);
}

std::string WindowPlacement::storedSection(const Settings& settings) {
    return settings.get(setting::SelectedSection);
}

void WindowPlacement::saveSection(const Settings& settings, const std::string& name) {
    // In quotes, which reading takes off: spaces at the name's ends stay.
    settings.set(setting::SelectedSection, "\"" + name + "\"");
}

}  // namespace mirel
