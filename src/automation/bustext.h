#pragma once
// Text that crosses the bus: UTF-8 there, code-page bytes inside the program.
#include <QString>
#include <string>

namespace mirel {

// One stored field: a line break becomes a space, "|" becomes "&#124;" so it cannot
// split the link line, and a character the code page cannot hold becomes an HTML
// numeric character reference ("&#233;") instead of being lost.
std::string fieldFromBus(const QString& text);

// An error's message for the caller: paths are in UTF-8 already, stored text is in
// the code page.
QString messageToBus(const std::string& message);

}  // namespace mirel
