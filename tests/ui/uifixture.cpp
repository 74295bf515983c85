// The parts of the window fixture that reach into the catalogue and the settings,
// kept here so that uifixture.h, which every window test includes, needs neither.
#include "uifixture.h"
#include "catalogue/catalogue.h"

#include "catalogue/document.h"
#include "ui/settings/windowsettings.h"

namespace mirel::test {

const std::vector<std::string>& Window::headLines() { return form_.settings().headLines(); }

Settings* Window::settings() { return form_.settings().file(); }

void Window::setLinks(std::size_t section, std::vector<std::string> lines) {
    form_.document().catalogue().setLinks(section, std::move(lines));
}

std::vector<std::string> WindowTest::links(std::size_t i) {
    return form->document().sections().at(i).links.toVector();
}

std::vector<std::string> WindowTest::entries() {
    std::vector<std::string> out;
    for (const Section& s : form->document().sections()) out.push_back(s.entry);
    return out;
}

}  // namespace mirel::test
