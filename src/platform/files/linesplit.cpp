#include "platform/files/linesplit.h"

#include <algorithm>
#include <cstring>

#include "platform/files/linescan.h"
#include "platform/files/textfile.h"

namespace mirel {

bool LineSplitter::feed(std::string_view s) {
    if (ended_) return false;
    s = textBeforeNul(s, ended_);
    if (s.empty()) return !ended_;
    const char* const end = s.data() + s.size();
    const char* rest = scanLines(s.data(), end, afterCr_, [this](const char* b, const char* e) {
        if (hasPartial_) {
            partial_.append(b, e);
            out_(std::move(partial_));
            partial_.clear();
            hasPartial_ = false;
        } else {
            out_(std::string(b, static_cast<std::size_t>(e - b)));
        }
    });
    if (rest < end) {
        partial_.append(rest, end);
        hasPartial_ = true;
    }
    return !ended_;
}

void LineSplitter::finish() {
    if (hasPartial_) out_(std::move(partial_));
    hasPartial_ = false;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Lines of about 40 bytes or more are the common case; a short-line text
    // grows the vector a few more times, which is cheap next to the copies.
    lines.reserve(text.size() / 40);
    const std::function<void(std::string &&)> keep = [&lines](std::string&& l) {
        lines.push_back(std::move(l));
    };
    LineSplitter splitter(keep);
    splitter.feed(text);
    splitter.finish();
    return lines;
}

bool forEachLineView(std::string_view text, const std::function<void(std::string_view)>& each) {
    bool cut = false;
    text = textBeforeNul(text, cut);
    if (text.empty()) return !cut;
    const char* const end = text.data() + text.size();
    bool afterCr = false;
    const char* rest = scanLines(text.data(), end, afterCr, [&each](const char* b, const char* e) {
        each(std::string_view(b, static_cast<std::size_t>(e - b)));
    });
    if (rest < end) each(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    return !cut;
}

}  // namespace mirel
