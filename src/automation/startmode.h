#pragma once
// How the program was started: by the user, by a client through the bus, or only to
// write or remove its registration.
#include <string>
#include <vector>

namespace mirel {

enum class StartMode { Normal, Automation, Register, Unregister };

// A parameter is a switch when it starts with "-" or "/"; its name is compared without
// regard to ASCII case. AUTOMATION or EMBEDDING anywhere wins over REGSERVER, which
// wins over UNREGSERVER.
StartMode detectStartMode(const std::vector<std::string>& args);

}  // namespace mirel
