#pragma once
// The browsers' native-messaging framing: each message is a 32-bit length in the
// machine's byte order followed by that many bytes of UTF-8 JSON. Messages are at
// most 1 MB either way.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace mirel::nmhost {

inline constexpr std::uint32_t kMaxMessage = 1024 * 1024;

// Reads up to n bytes into buf; 0 at the end of the input.
using ReadFn = std::function<std::size_t(char* buf, std::size_t n)>;

struct Frame {
    enum Status {
        Message,    // payload holds the message
        End,        // the input ended between messages
        Truncated,  // the input ended inside a frame
        Oversized   // the length is over the limit; the rest of the input is not read
    } status = End;
    QByteArray payload;
};

Frame readFrame(const ReadFn& read);
QByteArray encodeFrame(const QByteArray& json);

// What the extension asks for: a link added or deleted (by the program), the page
// for a new tab, or where the catalogue keeps an address (both read from the files).
struct Request {
    enum Action { Add, Del, Page, Saved } action = Add;
    QString link;  // all but Page
    QString text;  // Add only
};

// {"action":"add","link":...,"text":...}, {"action":"del","link":...},
// {"action":"page"} or {"action":"saved","link":...}; "text" may be left out.
// Anything else gives the reason it was refused, and so does a NUL anywhere in the
// message (a byte, or "\u0000" in any key or string).
std::variant<Request, QString> parseRequest(const QByteArray& payload);

// {"ok":true} and {"ok":false,"error":text}.
QByteArray okReply();
// {"ok":true,<key>:count}: how many links the program added or deleted.
QByteArray okReply(const char* key, unsigned count);
QByteArray errorReply(const QString& text);

}  // namespace mirel::nmhost
