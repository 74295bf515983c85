#include "ui/settings/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "catalogue/settings.h"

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
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w <= 0 || h <= 0) {
        window.resize(kDefaultWidth, kDefaultHeight);
        window.move(avail.center() - QPoint(kDefaultWidth / 2, kDefaultHeight / 2));
        return;
    }
    QRect r(ini.readInteger(kSection, kLeft, 0), ini.readInteger(kSection, kTop, 0),
            std::max(w, window.minimumWidth()), std::max(h, window.minimumHeight()));
    // A placement from a larger or another screen must not hide the window.
    if (!avail.intersects(r)) r.moveCenter(avail.center());
    window.setGeometry(r);
    if (ini.readBool(kSection, kMaximized, false)) window.setWindowState(Qt::WindowMaximized);
}

void WindowPlacement::save(const QWidget& window, const Settings& settings) const {
    const bool maximized = window.isMaximized();
    const QRect r = maximized ? window.normalGeometry() : window.geometry();
    settings.writeInteger(kSection, kLeft, r.x());
    settings.writeInteger(kSection, kTop, r.y());
    settings.writeInteger(kSection, kWidth, r.width());
    settings.writeInteger(kSection, kHeight, r.height());
    settings.writeBool(kSection, kMaximized, maximized);
}

std::string WindowPlacement::storedSection(const Settings& settings) {
    return settings.readString(kSection, kSelected, "");
}

void WindowPlacement::saveSection(const Settings& settings, const std::string& name) {
    // In quotes, which reading takes off: spaces at the name's ends stay.
    settings.writeString(kSection, kSelected, "\"" + name + "\"");
}

}  // namespace mirel
