#pragma once
// Link addresses between the catalogue and the network.
#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "linkcheck/linkchecker.h"

namespace mirel {

// A stored address (field 1 of a link line) as the page's browser reads it: spaces
// around it dropped, the markup escapes of outside text and the references to
// characters the code page cannot hold turned back.
QUrl linkUrl(std::string_view storedAddress);

// Stored bytes for an address that came from the network (where a redirect led): in
// full URL encoding (no space, quote or bar left), then through the door of outside
// addresses (platform/codepage/outsidedoor.h).
std::string storedAddress(const QString& address);

// Whether a link found moved may take its new address: only an http or https one.
bool replaceable(const LinkStatus& s);

// The words a result is told in; English unless given.
struct StatusWords {
    QString timedOut = QStringLiteral("time-out");
    QString redirectLoop = QStringLiteral("redirect loop");
    QString tooManyRedirects = QStringLiteral("too many redirects");
    QString notWeb = QStringLiteral("not http or https");
    // %1 the host, %2 its trouble
    QString notAsked = QStringLiteral("not asked: %1 did not answer an earlier link (%2)");
};

// What went wrong, where it moved or why it was not checked, in short: "404", "301",
// "Connection refused", "time-out", "not http or https"; empty for a fine link.
QString statusText(const LinkStatus& s, const StatusWords& words = {});

}  // namespace mirel
