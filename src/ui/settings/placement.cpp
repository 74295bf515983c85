#include "ui/settings/placement.h"

#include <QWidget>

#include "catalogue/settings.h"
#include "ui/settings/screenfit.h"

namespace mirel {

namespace {

const char* const kSection = "TForm1";
// The keys, in the order they are written.
const char* const kLeft = "Left";
const char* const kTop = "Top";
const char* const kWidth = "Width";
const char* const kHeight = "Height";
const char* const kMaximized = "Maximized";
const char* const kSelected = "Section";
constexpr int kDefaultWidth = 859;
constexpr int kDefaultHeight = 487;

}  // namespace

void WindowPlacement::restore(QWidget& window) const {
    const Settings ini(path_);
    const int w = ini.readInteger(kSection, kWidth, 0);
    const int h = ini.readInteger(kSection, kHeight, 0);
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
    const QRect r(ini.readInteger(kSection, kLeft, 0), ini.readInteger(kSection, kTop, 0), w, h);
    window.setGeometry(fitOnScreens(r, screens, window.minimumSize(), frame));
    if (ini.readBool(kSection, kMaximized, false)) window.setWindowState(Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget& window, const Settings& ini) const {
    const bool maximized = window.isMaximized();
    const QRect r = maximized ? window.normalGeometry() : window.geometry();
    ini.writeInteger(kSection, kLeft, r.x());
    ini.writeInteger(kSection, kTop, r.y());
    ini.writeInteger(kSection, kWidth, r.width());
    ini.writeInteger(kSection, kHeight, r.height());
    ini.writeBool(kSection, kMaximized, maximized);
}

std::string WindowPlacement::storedSection(const Settings& settings) {
    return settings.readString(kSection, kSelected, "");
}

void WindowPlacement::saveSection(const Settings& settings, const std::string& name) {
    // In quotes, which reading takes off: spaces at the name's ends stay.
    settings.writeString(kSection, kSelected, "\"" + name + "\"");
}

}  // namespace mirel
