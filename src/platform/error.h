#pragma once
#include <stdexcept>
#include <string>

namespace mirel {

// Every failure is an Error carrying the text the user sees. Commands catch it at
// their boundary (error box, D-Bus error reply, or stderr with exit status 1).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

inline Error cannotOpen(const std::string& path) { return Error("Cannot open file " + path); }
inline Error cannotCreate(const std::string& path) { return Error("Cannot create file " + path); }
inline Error listIndexError(long long index) {
    return Error("List index out of bounds (" + std::to_string(index) + ")");
}
inline Error notAnInteger(const std::string& value) {
    return Error("'" + value + "' is not a valid integer value");
}

}  // namespace mirel
