#pragma once
// Hands a request to the program on the session bus; the bus starts the program when
// it is not running.
#include <QDBusConnection>
#include <QString>
#include <optional>
#include <vector>

#include "nmhost/framing.h"

namespace mirel::nmhost {

// What became of a request: the error's text, or (empty) how many links the program
// added or deleted, when it says; or the replies themselves (JSON), one frame each.
struct Outcome {
    QString error;
    std::optional<unsigned> count;
    std::vector<QByteArray> replies;
    // An error's text is the outcome of a failure.
    Outcome(QString e = QString()) : error(std::move(e)) {}
};

// How long the host waits for the program: the user answers its dialog meanwhile, but
// a browser never waits for ever (a dialog hidden behind the browser once kept dozens
// of hosts waiting for an hour each).
inline constexpr int kRelayTimeoutMs = 5 * 60 * 1000;

// Waits for the answer, at most `timeoutMs`; past that the outcome says that the
// program did not answer and why that may be.
Outcome relay(const Request& request, const QDBusConnection& bus, int timeoutMs = kRelayTimeoutMs);

// Reads frames until the input ends and answers each one. A malformed message is
// answered with an error and skipped; a truncated or oversized frame is answered with
// an error and ends the reading, since the input can no longer be followed. Returns the
// exit status.
using WriteFn = std::function<void(const QByteArray& frame)>;
int serve(const ReadFn& read, const WriteFn& write,
          const std::function<Outcome(const Request&)>& handle);

}  // namespace mirel::nmhost
