#pragma once
// The links' icons on the page ([Main] Icons=1). "Fetch icons" keeps each host's icon
// in the program folder's "icons" folder, as two PNG files of 16 and 32 pixels; the
// page writes each kept icon once, as a CSS class with a data: URI in its head, and
// every link to that host names the class. A host without a kept icon gets a letter
// badge. Nothing on the page is ever fetched: the page names no address but its links.
//
// Only text the program makes goes into the CSS: class names of [a-z0-9_-], the
// base64 of the files, and the letters A to Z and 0 to 9; a host's name never does.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirel {

// The host an address's icon is kept under, ASCII letters in small and the port when
// there is one ("example.org", "example.org:8080"); empty for an address that is no
// http or https one with a host.
std::string iconHost(std::string_view storedAddress);
// A host as a name for files and classes: a-z, 0-9 and "-" as they are, every other
// byte "_" and its two hexadecimal digits ("example_2eorg"). Different hosts give
// different names.
std::string iconStem(std::string_view host);
// The program folder's folder of icons, ending in "/".
std::string iconFolder(const std::string& programFolder);
// A host's icon of `size` (16 or 32) pixels in `folder`.
std::string iconFile(const std::string& folder, std::string_view stem, int size);

// The largest icon file the page takes; a larger one is no icon this program wrote.
inline constexpr std::size_t kMaxIconFile = 64 * 1024;

class PageIcons {
public:
    // Reads the icons kept in `folder`: a host whose two files are PNG files of at most
    // kMaxIconFile bytes. A folder that is missing or unreadable keeps none.
    explicit PageIcons(const std::string& folder);

    // The lines of the style element that goes into the page's head after its style
    // sheet: the look of icons and badges, and one class per kept icon.
    const std::vector<std::string>& styleLines() const { return style_; }
    // The class attribute of a link to the address: "ico i-<stem>" for a host with a
    // kept icon, "icb l-<letter>" for one without; empty for an address that is no web
    // address. The text stays valid while this object lives.
    const std::string& classOf(std::string_view storedAddress);

    std::size_t kept() const { return kept_.size(); }

private:
    std::vector<std::string> style_;
    std::unordered_map<std::string, bool> kept_;          // stem -> true
    std::unordered_map<std::string, std::string> class_;  // host -> class attribute
};

}  // namespace mirel
