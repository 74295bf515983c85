#include "platform/codepage/outsidedoor.h"

#include "platform/codepage/outsidetext.h"

namespace mirel {

const char* doorName(Door door) {
    switch (door) {
        case Door::Bus:
            return "the bus";
        case Door::Clipboard:
            return "the clipboard";
        case Door::Drop:
            return "a dropped link";
        case Door::BookmarkFile:
            return "the bookmark file";
        case Door::ChromiumProfile:
            return "the Chromium profile";
        case Door::FirefoxProfile:
            return "the Firefox profile";
        case Door::Favorites:
            return "the Favorites folder";
        case Door::LinkCheck:
            return "the link check";
    }
    return "outside";
}

namespace {

DoorAddress verdict(std::string stored) {
    DoorAddress a;
    a.runsCode = runsCode(stored);
    a.stored = std::move(stored);
    return a;
}

}  // namespace

DoorAddress throughDoor(Door, std::string_view stored) { return verdict(outsideAddress(stored)); }

DoorAddress throughDoor(Door, std::u16string_view address, const CodePage& cp) {
    return verdict(storedFromOutsideAddress(address, cp));
}

std::string addressStart(std::string_view stored) {
    constexpr std::size_t kShown = 60;
    if (stored.size() <= kShown) return std::string(stored);
    std::size_t cut = kShown;
    // Not inside a character of a multi-byte code page.
    while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xC0) == 0x80) --cut;
    return std::string(stored.substr(0, cut)) + "...";
}

}  // namespace mirel
