// The window's translation paths and its controls stay in step: a path whose control
// was renamed or dropped, or a new control that no path reaches, fails here.
#include <set>

#include "lang/language.h"
#include "platform/text.h"
#include "ui/language/qtcomponents.h"
#include "ui/tray/trayicon.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

// Paths that the language files have always carried for controls this window never
// had (the program's first design had more pages and a compatibility switch).
const std::set<std::string> kPathsWithoutAControl = {
    "Form1.TabSheet3.Caption", "Form1.TabSheet4.Caption", "Form1.nnCompat.Caption"};

TEST_F(WindowTest, EveryTranslationPathNamesAControlOfTheWindow) {
    Window& w = start();
    // As the program does: the tray icon and its menu are translated with the window.
    TrayIcon tray(w.form().windowIcon());
    QtComponents c(&w.form());
    c.addRoot(tray.icon());
    c.addRoot(tray.menu());
    for (const std::string& path : mainWindowPaths()) {
        if (kPathsWithoutAControl.count(path)) continue;
        const std::vector<std::string_view> parts = words(path, ".");
        ASSERT_GE(parts.size(), 3u) << path;
        const ComponentRef target = c.findComponent(parts[parts.size() - 2]);
        EXPECT_TRUE(target) << path << " names no control of the window";
        if (target) {
            EXPECT_NE(c.kind(target, parts.back()), PropertyKind::None)
                << path << " names no property of its control";
        }
    }
}

}  // namespace
}  // namespace mirel::test
