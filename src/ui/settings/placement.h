#pragma once
// The window's position and size, kept under [TForm1] of the settings file.
#include <string>

class QWidget;

namespace mirel {

class Settings;

class WindowPlacement {
public:
    explicit WindowPlacement(std::string settingsPath) : path_(std::move(settingsPath)) {}

    // The stored placement, or the default size centred; never off every screen.
    void restore(QWidget& window) const;
    // Into the open settings file; throws Error when it cannot be written.
    void save(const QWidget& window, const Settings& settings) const;

    // The section selected when the window closed (its name as the catalogue holds
    // it), to be selected again at the next start; empty for none.
    static std::string storedSection(const Settings& settings);
    static void saveSection(const Settings& settings, const std::string& name);

private:
    std::string path_;
};

}  // namespace mirel
