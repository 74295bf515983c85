#include "ui/textfill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/uitext.h"

namespace mirel {

namespace {

// Lines converted and inserted at a time, and how long the window may go without
// handling its events: about a frame, so a busy machine still stays far under what a
// user notices as a freeze.
constexpr std::size_t kBatchLines = 256;
constexpr qint64 kTurnMs = 16;

QString batchText(const LinkLines& lines, std::size_t from, std::size_t to) {
    QString text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) text += QLatin1Char('\n');
        text += toQ(lines[i]);
    }
    return text;
}

}  // namespace

bool TextFill::run(const LinkLines& source) {
    // A copy shares the lines: the catalogue may change while this waits.
    const LinkLines lines = source;
    const std::uint64_t me = ++generation_;
    const std::size_t n = lines.size();
    std::size_t at = std::min(n, kBatchLines);
    // The first batch as a small section is filled: the view starts afresh with its
    // cursor at the top and no undo history.
    edit_->setPlainText(batchText(lines, 0, at));
    if (at == n) {
        done();
        return true;
    }
    QTextDocument* doc = edit_->document();
    doc->setUndoRedoEnabled(false);  // the fill is nothing to undo
    running_ = true;
    edit_->setReadOnly(true);
    try {
        QTextCursor end(doc);
        QElapsedTimer clock;
        clock.start();
        while (at < n) {
            const std::size_t to = std::min(n, at + kBatchLines);
            end.movePosition(QTextCursor::End);
            end.insertText(QLatin1Char('\n') + batchText(lines, at, to));
            at = to;
            if (at < n && clock.elapsed() >= kTurnMs) {
                QCoreApplication::processEvents();
                if (generation_ != me) return false;
                clock.restart();
            }
        }
    } catch (...) {
        if (generation_ == me) done();
        throw;
    }
    done();
    return true;
}

void TextFill::stop() {
    ++generation_;
    if (running_) done();
}

void TextFill::done() {
    if (!running_) return;
    running_ = false;
    edit_->document()->setUndoRedoEnabled(true);
    edit_->setReadOnly(false);
}

}  // namespace mirel
