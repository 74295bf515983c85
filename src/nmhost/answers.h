#pragma once
// What the host answers from the program folder's own files, without the program: the
// page for a new tab, and where the catalogue keeps an address. Both only read.
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace mirel::nmhost {

// The page that Start writes (the settings' File), as replies of its text in order,
// each at most the 1 MB a browser takes (kMaxMessage):
// {"ok":true,"part":i,"parts":n,"text":...}, the first also with "url", the page's
// file URL. One error reply when the page cannot be read (not written yet, say).
std::vector<QByteArray> pageReplies(const std::string& programFolder);

// {"ok":true,"sections":[names]}: the sections whose links hold `link` (an address
// from the browser, taken as the program stores one) by the duplicates finder's rule;
// none when there is no catalogue yet. An error reply when it cannot be read.
QByteArray savedReply(const std::string& programFolder, const QString& link);

}  // namespace mirel::nmhost
