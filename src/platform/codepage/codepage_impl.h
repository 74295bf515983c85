#pragma once
// The inside of a code page, shared by its conversions and its case folding.
#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

struct CodePage::Impl {
    std::string name;
    std::string openedAs;  // the name the converter was opened by
    bool isDefault = false;
    Converter cnv;
    mutable std::mutex lock;  // a converter keeps state between calls

    // Single-byte code pages fold through a table: byte -> bytes of its folded
    // character (usually one byte). `simple` when every entry is one byte.
    struct Folded {
        std::array<char, 4> bytes{};
        unsigned char size = 0;
    };
    bool hasTable = false;
    bool simple = false;
    std::array<Folded, 256> table;

    Converter strict;    // stops at bytes that do not decode, for folding
    Converter escaping;  // writes "&#N;" for characters it cannot hold

    std::once_flag asciiChecked;
    std::string asciiFault;  // why ASCII is not kept apart; empty when it is

    void buildTable();
    bool decodeStrict(std::string_view bytes, std::u16string& out) const;
};

}  // namespace mirel
