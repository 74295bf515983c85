#pragma once
// The program's own messages in the window's language: the language file's text for
// the message, or the program's built-in one when the file has none.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/messages.h"

namespace mirel {

class TLanguage;

// The language the messages are taken from; none: the built-in texts. The window sets
// its own while it lives.
void setMessageLanguage(const TLanguage* language);
// Back to the built-in texts, if `language` is still the one in use: a window that
// goes after the next one was made leaves that one's language alone.
void releaseMessageLanguage(const TLanguage* language);

QString msg(Msg id);
QString msg(Msg id, const QString& a1);
QString msg(Msg id, const QString& a1, const QString& a2);
QString msg(Msg id, const QString& a1, const QString& a2, const QString& a3);

// A text made by msg() taken apart in the language in use (which message, with what
// filled in, itself perhaps a message), so that it can be said again in the language
// chosen next. A text that is no message of the program stays as it is.
struct SaidText {
    static SaidText parse(const QString& text);
    // In the messages' language now.
    QString render() const;

    int id = -1;  // a Msg, -1 for a plain text
    QString plain;
    std::vector<SaidText> args;  // what %1, %2, %3 stand for
};

// A counted message (lang/messages.h) for `n`, "%1" being the number, in the form the
// language's plural rule gives it; %2 and %3 as msg() fills them.
QString msgCount(Msg id, std::uint64_t n);
QString msgCount(Msg id, std::uint64_t n, const QString& a2);
QString msgCount(Msg id, std::uint64_t n, const QString& a2, const QString& a3);

// An error's message as the window shows it: the forms the lower layers write ("Cannot
// open file /x") in the window's language, anything else as it is.
QString errorText(const std::string& what);

}  // namespace mirel
