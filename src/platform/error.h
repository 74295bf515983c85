#pragma once
#include <stdexcept>
#include <string>
#include <system_error>

namespace mirel {

// Every failure is an Error carrying the text the user sees. Commands catch it at
// their boundary (error box, D-Bus error reply, or stderr with exit status 1).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

inline Error cannotOpen(const std::string& path) { return Error("Cannot open file " + path); }
// "Cannot create file <path>: <why>", the why being the system's text for an errno
// ("No space left on device") or the program's own reason.
inline Error cannotCreate(const std::string& path, const std::string& why) {
    return Error("Cannot create file " + path + ": " + why);
}
inline Error cannotCreate(const std::string& path, int err) {
    return cannotCreate(path, std::generic_category().message(err));
}
inline Error listIndexError(long long index) {
    return Error("List index out of bounds (" + std::to_string(index) + ")");
}
inline Error notAnInteger(const std::string& value) {
    return Error("'" + value + "' is not a valid integer value");
}

}  // namespace mirel
