#include "lang/language.h"

#include "platform/profile.h"

namespace mirel {

std::string Language::MessageText(const std::string& key) const {
    return Profile(file_).readString("Messages", key, key);
}

std::string Language::translation(const std::string& path) const {
    std::string v = Profile(file_).readString("Translations", path, "");
    for (char& c : v)
        if (c == '~') c = '\t';
    return v;
}

}  // namespace mirel
