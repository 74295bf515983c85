#pragma once
// The Config page's fields as stored settings: filled from [Main] at the show, read
// back by Start, the save-configuration command and the close.
#include <string>

#include "catalogue/settings.h"
#include "ui/mainwidgets.h"

namespace mirel {

struct PageInput;

class ConfigPage {
public:
    explicit ConfigPage(const ConfigFields& fields) : f_(fields) {}

    // Every field from the stored settings, without announcing changes.
    void show(const MainSettings& m);
    // The nine values the save-configuration command writes.
    ConfigValues values() const;
    // Heading, footer, link target, columns and the search field of the page.
    void fillPageInput(PageInput& in) const;
    // Whether the page shows the links' icons.
    bool icons() const;
    // The page path as typed, for the file system.
    std::string pagePath() const;
    // The style sheet's file name as typed, for the file system.
    std::string styleSheetName() const;

private:
    ConfigFields f_;
};

}  // namespace mirel
