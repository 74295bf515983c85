#pragma once
// Whether a code page keeps ASCII apart: every byte below 0x80 is that ASCII
// character and never part of a longer sequence. Only then do "|", "[", "]", line
// ends and the markup characters in stored bytes always mean themselves.
#include <string>

namespace mirel::detail {

// Empty when the ICU converter of that name keeps ASCII apart; otherwise why not
// (one short clause, such as "the byte 0x7C occurs inside a character"). Proven from
// the converter, not from a list of names:
// 1. a character is at least one byte, and each byte 0x00-0x7F alone, from the
//    initial state, decodes to that very character (so no shift states, escapes or
//    other meanings);
// 2. a code page of one byte per character is then done; UTF-8 and CESU-8 are too,
//    since their longer sequences are made of bytes 0x80-0xFF by definition;
// 3. otherwise every character the code page holds is encoded, and each one that
//    takes more than one byte must take bytes 0x80-0xFF only;
// 4. and every byte 0x80-0xFF followed by any byte 0x00-0x7F decodes with the second
//    byte as its own character (no lead byte swallows it).
std::string whyAsciiIsNotApart(const std::string& converterName);

}  // namespace mirel::detail
