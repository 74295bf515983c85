#pragma once
// Fills the text view with a section's lines. A large section goes in batch by batch
// with the window's events handled in between, so the window keeps painting and
// answering while it fills; the view is read-only until the last line is in.
#include <cstdint>

#include "catalogue/catalogue.h"

class QPlainTextEdit;

namespace mirel {

class TextFill {
public:
    explicit TextFill(QPlainTextEdit* edit) : edit_(edit) {}

    // Replaces the view's text by `lines`, one per line. False when a newer fill or
    // stop() took the view over while this one waited; the view is then theirs.
    // Throws what the conversion throws.
    bool run(const LinkLines& lines);
    // Ends a fill under way, leaving the view as it is and editable.
    void stop();
    bool running() const { return running_; }

private:
    void done();

    QPlainTextEdit* edit_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
};

}  // namespace mirel
