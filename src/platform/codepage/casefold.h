#pragma once
// Text folded for searching without regard to case under a code page: the folded
// form of a needle is found in the folded form of a text exactly where the needle
// is in the text without regard to case. ASCII characters, "|" and the line ends
// fold to themselves, so fields and lines can still be told apart in folded text.
#include <array>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

class CaseFolder {
public:
    explicit CaseFolder(const CodePage& cp = CodePage::active());

    // Single-byte code pages whose every character folds to one byte: the folded
    // text has the same length as the text, byte for byte.
    bool bytewise() const { return bytewise_; }
    // Appends the folded form of `text` to `out`: code-page bytes for a bytewise code
    // page, otherwise UTF-8 of the folded characters.
    void append(std::string_view text, std::string& out) const;
    std::string fold(std::string_view text) const;
    // Bytewise only: writes text.size() folded bytes to `out`.
    void foldBytes(std::string_view text, char* out) const;
    // Bytewise only: the folded byte.
    char foldByte(unsigned char c) const { return table_[c]; }
    const CodePage& codePage() const { return cp_; }

private:
    const CodePage& cp_;
    bool bytewise_ = false;
    std::array<char, 256> table_{};
};

// Where the folded needle first occurs in the folded text (npos for none). An empty
// needle occurs nowhere.
std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from = 0);

}  // namespace mirel
