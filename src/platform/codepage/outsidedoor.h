#pragma once
// Every way an address comes into the catalogue from outside goes through one door:
// the same conversion for all (outsideAddress), and the same verdict on addresses
// that would run code in the page. Each way in names itself, so a test of the whole
// program can go through every one of them; a new way in is a new Door.
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

enum class Door {
    Bus,              // the bus, and the browser's native host that calls it
    Clipboard,        // the clipboard's address in the add dialog
    Drop,             // a link dropped on the window
    BookmarkFile,     // a browser's bookmark file (bookmarks.html)
    ChromiumProfile,  // Chromium's and Google Chrome's Bookmarks
    FirefoxProfile,   // Firefox's places.sqlite
    Favorites,        // the URL= of an Internet Shortcut file
    LinkCheck,        // where the link check found a link has moved
};

inline constexpr Door kDoors[] = {Door::Bus,          Door::Clipboard,       Door::Drop,
                                  Door::BookmarkFile, Door::ChromiumProfile, Door::FirefoxProfile,
                                  Door::Favorites,    Door::LinkCheck};

// "the bus", "the clipboard", ... for messages.
const char* doorName(Door door);

struct DoorAddress {
    std::string stored;     // fit for the page: outsideAddress
    bool runsCode = false;  // javascript:, vbscript: or data: in any spelling
};

// An address as stored bytes (already in the code page, "|" as "&#124;").
DoorAddress throughDoor(Door door, std::string_view stored);
// An address that is still Unicode, as it came.
DoorAddress throughDoor(Door door, std::u16string_view address,
                        const CodePage& cp = CodePage::active());

// The start of an address for a message: a data: address can be a whole document.
std::string addressStart(std::string_view stored);

}  // namespace mirel
