#pragma once
// The line rules of the program's text files, for text that comes in pieces: CR, LF
// and CR LF each end a line (LF CR is two line ends), a last line without an end
// counts, a NUL byte ends the text.
#include <functional>
#include <string>
#include <string_view>

namespace mirel {

// Splits text fed in pieces into lines; a line may span pieces.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(std::string&&)>& out) : out_(out) {}

    // False once a NUL byte has ended the text.
    bool feed(std::string_view s);
    bool cut() const { return ended_; }
    // A last line without a line end counts.
    void finish();

private:
    const std::function<void(std::string&&)>& out_;
    std::string partial_;
    bool hasPartial_ = false;
    bool afterCr_ = false;
    bool ended_ = false;
};

}  // namespace mirel
