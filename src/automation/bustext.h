#pragma once
// Text that crosses the bus: UTF-8 there, code-page bytes inside the program.
#include <QString>
#include <string>

namespace mirel {

// One stored field: a line break becomes a space, "|" becomes "&#124;" so it cannot
// split the link line, and a character the code page cannot hold becomes an HTML
// numeric character reference ("&#233;") instead of being lost.
std::string fieldFromBus(const QString& text);

// Text another program sent (a link's text from a web page): one stored field as
// above, with "&", "<", ">" and '"' as references, so the page shows it as text.
std::string outsideFieldFromBus(const QString& text);
// An address another program sent: one stored field made fit for the page
// (outsideAddress). Throws Error when it runs code in the page (runsCode): only the
// user may add such a link, by typing it in the window.
std::string outsideAddressFromBus(const QString& address);
// An address another program asks to delete, stored as an add from outside stores it,
// so it finds the link that add made. Never refused: deleting runs nothing.
std::string outsideAddressToDelete(const QString& address);

// An error's message for the caller: paths are in UTF-8 already, stored text is in
// the code page.
QString messageToBus(const std::string& message);

}  // namespace mirel
