#include "ui/settings/placement.h"

#include <QWidget>

#include "catalogue/settings.h"
#include "ui/settings/screenfit.h"

namespace mirel {

namespace {

constexpr int kDefaultWidth = 859;
constexpr int kDefaultHeight = 487;

}  // namespace

void WindowPlacement::restore(QWidget& window) const {
    const Settings ini(path_);
    const int w = ini.get(setting::WindowWidth);
    const int h = ini.get(setting::WindowHeight);
    const QList<QRect> screens = availableScreenAreas();
    // The frame is known only once the window is shown: until then the style's guess.
    const QMargins frame = expectedFrame(window);
    const QRect primary = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.front();
    if (w <= 0 || h <= 0) {
        QRect r(0, 0, kDefaultWidth, kDefaultHeight);
        r.moveCenter(primary.center());
        window.setGeometry(fitOnScreens(r, screens, window.minimumSize(), frame));
        return;
    }
    // A placement from a larger or another screen, or at another scale, comes back
    // whole on the screens present.
    const QRect r(ini.get(setting::WindowLeft), ini.get(setting::WindowTop), w, h);
    window.setGeometry(fitOnScreens(r, screens, window.minimumSize(), frame));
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
