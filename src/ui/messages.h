#pragma once
// The program's own messages in the window's language: the language file's text for
// the message, or the program's built-in one when the file has none.
#include <QString>
#include <cstdint>
#include <string>

#include "lang/messages.h"

namespace mirel {

class TLanguage;

// The language the messages are taken from; none: the built-in texts. The window sets
// its own while it lives.
void setMessageLanguage(const TLanguage* language);

QString msg(Msg id);
QString msg(Msg id, const QString& a1);
QString msg(Msg id, const QString& a1, const QString& a2);
QString msg(Msg id, const QString& a1, const QString& a2, const QString& a3);

// A counted message (lang/messages.h) for `n`, "%1" being the number, in the form the
// language's plural rule gives it; %2 and %3 as msg() fills them.
QString msgCount(Msg id, std::uint64_t n);
QString msgCount(Msg id, std::uint64_t n, const QString& a2);
QString msgCount(Msg id, std::uint64_t n, const QString& a2, const QString& a3);

// An error's message as the window shows it: the forms the lower layers write ("Cannot
// open file /x") in the window's language, anything else as it is.
QString errorText(const std::string& what);

}  // namespace mirel
