#pragma once
// Text between a browser bookmark file (HTML in UTF-8, or the charset its META names)
// and the catalogue (code-page bytes). A stored field never holds "|" (it would split
// the line: "&#124;"), a line break (a space) or a character the code page cannot hold
// (a numeric character reference such as "&#233;", which the page shows as the
// character), as everywhere (platform/storedtext.h). The file's text comes from web
// pages: "&", "<", ">" and '"' are stored as references, so the page shows it as text,
// and addresses are made fit for the page (platform/outsidetext.h). Going out, exactly
// those references become characters again, so a field exported and imported again
// comes back byte for byte.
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
    // decoded, control characters (line breaks included) become spaces, then the text
    // is stored as outside text ("&", "<", ">" and '"' as references).
    std::string toStored(std::string_view html) const;
    // An address of the file (HREF) -> stored field: decoded, then made fit for the
    // page (storedFromOutsideAddress).
    std::string addressToStored(std::string_view html) const;
    // Plain UTF-8 text (a command-line argument the user typed) -> stored field as it
    // is: no entity decoding, no references for markup.
    std::string plainToStored(std::string_view utf8) const;
    // Stored field -> HTML text in UTF-8 with & < > " escaped; "&lt;", "&gt;", "&quot;"
    // and "&amp;" first become the characters that toStored made them from.
    std::string toHtml(std::string_view stored) const;
    // A stored address -> HTML text, its references left as they are.
    std::string addressToHtml(std::string_view stored) const;

private:
    enum class Kind { Plain, Outside, Address };
    std::u16string decode(std::u16string_view text, Kind kind) const;
    std::u16string sourceText(std::string_view html) const;
    std::string html(std::string_view stored, bool outside) const;
    const CodePage& stored_;
    std::unique_ptr<CodePage> source_;  // null: UTF-8
    bool asciiSafe_ = false;            // ASCII bytes mean the same in the code page
};

// The code point of an HTML entity name ("amp", "eacute"); 0 when unknown.
char32_t htmlEntity(std::string_view name);

}  // namespace mirel
