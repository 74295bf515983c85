#pragma once
// The program's ANSI code page: windows-1251 unless [Main] CodePage names another
// ICU converter. Every stored byte string is in it; conversion to Unicode happens
// only at the window's boundary.
#include <memory>
#include <string>
#include <string_view>

namespace mirel {

class CodePage {
public:
    // Throws Error when ICU knows no converter of that name.
    explicit CodePage(const std::string& name = "windows-1251");
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // The canonical name given at construction ("windows-1251", "UTF-8", ...).
    const std::string& name() const;
    bool isDefault() const;  // windows-1251
    // Every character one byte, every byte one character.
    bool singleByte() const;

    std::u16string toUtf16(std::string_view bytes) const;
    // Characters the code page cannot hold become "?".
    std::string fromUtf16(std::u16string_view text) const;
    // Characters the code page cannot hold become HTML numeric character references
    // ("&#233;", one per code point), so nothing is lost.
    std::string fromUtf16WithReferences(std::u16string_view text) const;
    // Whether the code page holds the character (no one-way fallback counts).
    bool canHold(char32_t c) const;

    // Whether every byte below 0x80 is that ASCII character and never part of a
    // longer sequence, so "|", "[", "]", line ends and markup characters always mean
    // themselves in stored bytes. Proven from the converter itself: each such byte
    // alone decodes to its character; every character it holds is one byte or bytes
    // of 0x80 and above only; and no byte of 0x80 and above takes an ASCII byte after
    // it into its character. Worked out once per object.
    bool keepsAsciiApart() const;

    // File names and paths are stored as code-page text but the file system speaks
    // UTF-8: convert at the point where a stored name meets the file system.
    std::string toFileName(std::string_view bytes) const;
    std::string fromFileName(std::string_view utf8) const;

    // Key for comparisons without regard to case (ICU case folding of the decoded
    // text): equal keys <=> equal without regard to case. Only for comparing: for
    // single-byte pages it is code-page bytes, for others an internal form.
    std::string foldKey(std::string_view bytes) const;
    bool equalsNoCase(std::string_view a, std::string_view b) const;

    // The process-wide code page (windows-1251 until set).
    static const CodePage& active();
    // Throws Error for an unknown name and for a code page that does not keep ASCII
    // apart (see keepsAsciiApart; the message says why); the active code page is
    // then unchanged.
    static void setActive(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirel
