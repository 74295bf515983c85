#pragma once
// A remote's URL as messages name it: a password or token written into it is left out.
#include <string>

namespace mirel {

// "https://user:token@host/x" -> "https://host/x"; "git@host:x" and paths stay.
std::string displayUrl(const std::string& url);

}  // namespace mirel
