#pragma once
// Text between a browser bookmark file (HTML in UTF-8, or the charset its META names)
// and the catalogue (code-page bytes). A stored field never holds "|" (it would split
// the line: "&#124;"), a line break (a space) or a character the code page cannot hold
// (a numeric character reference such as "&#233;", which the page shows as the
// character), as everywhere (platform/storedtext.h). Going out, exactly those references
// become characters again, so a field exported and imported again comes back byte for
// byte.
#include <memory>
#include <string>
#include <string_view>

namespace mirel {

class CodePage;

class BookmarkText {
public:
    explicit BookmarkText(const CodePage& stored);
    ~BookmarkText();

    // The file's charset from its META (ICU converter name); UTF-8 until set. An
    // unknown name keeps UTF-8.
    void setSourceCharset(std::string_view name);

    // HTML text of the file -> stored field: entities and character references
    // decoded, control characters (line breaks included) become spaces.
    std::string toStored(std::string_view html) const;
    // Plain UTF-8 text (a command-line argument) -> stored field, no entity decoding.
    std::string plainToStored(std::string_view utf8) const;
    // Stored field -> HTML text in UTF-8 with & < > " escaped.
    std::string toHtml(std::string_view stored) const;

private:
    std::string store(std::u16string_view text, bool decodeEntities) const;
    const CodePage& stored_;
    std::unique_ptr<CodePage> source_;  // null: UTF-8
    bool asciiSafe_ = false;            // ASCII bytes mean the same in the code page
};

// The code point of an HTML entity name ("amp", "eacute"); 0 when unknown.
char32_t htmlEntity(std::string_view name);

}  // namespace mirel
