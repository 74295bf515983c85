#pragma once
// The signals that end a session without asking anyone: SIGTERM (logout, shutdown),
// SIGHUP (the terminal or the session gone) and SIGINT (Ctrl+C). The handler only
// writes the signal's number into a pipe; the event loop reads it there and emits
// `received` on the main thread, where saving is safe. A signal that the program was
// started with ignored (nohup) stays ignored.
#include <QObject>

class QSocketNotifier;

namespace mirel {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time.
    explicit EndSignals(QObject* parent = nullptr);
    // The default handlers again.
    ~EndSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

// Ends the process at once with `status`, after the signal's save: nothing is freed
// (a large catalogue would only cost time). A sanitizer build checks for leaks first,
// as a normal exit would, so the signal path cannot hide one.
[[noreturn]] void endAfterSignal(int status);

}  // namespace mirel
