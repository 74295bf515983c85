#include "catalogue/addresskey.h"

#include "platform/codepage/outsidetext.h"
#include "platform/text.h"

namespace mirel {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a scheme followed by ":" at the start of `s`, 0 when there is none.
std::size_t schemeLength(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return 0;
    std::size_t i = 1;
    while (i < s.size() &&
           (isAlpha(s[i]) || isDigit(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
        ++i;
    return i < s.size() && s[i] == ':' ? i : 0;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

std::string addressKey(std::string_view address, const CodePage& cp) {
    std::string a = unescapeOutsideText(spaceTrim(address));
    const std::string_view s = a;
    const std::size_t scheme = schemeLength(s);
    if (scheme == 0 || s.substr(scheme + 1, 2) != "//") return a;

    std::string key = asciiLower(s.substr(0, scheme)) + "://";
    const std::size_t authStart = scheme + 3;
    std::size_t authEnd = s.find_first_of("/?#", authStart);
    if (authEnd == std::string_view::npos) authEnd = s.size();
    const std::string_view authority = s.substr(authStart, authEnd - authStart);
    // user@host:port - only the host is without regard to case.
    const std::size_t at = authority.rfind('@');
    const std::size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    std::size_t hostEnd = authority.size();
    if (authority.substr(hostStart, 1) == "[") {  // an IPv6 literal holds ":"
        const std::size_t close = authority.find(']', hostStart);
        if (close != std::string_view::npos) hostEnd = close + 1;
        if (hostEnd < authority.size() && authority[hostEnd] != ':') hostEnd = authority.size();
    } else {
        const std::size_t colon = authority.find(':', hostStart);
        if (colon != std::string_view::npos) hostEnd = colon;
    }
    key += authority.substr(0, hostStart);
    // The code page's comparison key: "ПРИМЕР.рф" and "пример.рф" are one host.
    key += "\x01" + cp.foldKey(authority.substr(hostStart, hostEnd - hostStart)) + "\x01";
    key += authority.substr(hostEnd);
    std::string_view rest = s.substr(authEnd);
    if (rest.empty() || rest[0] != '/') key += '/';  // an empty path is "/"
    key += rest;
    return key;
}

}  // namespace mirel
