#include "automation/hostmanifests.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "automation/hostmanifest_templates.h"
#include "platform/textfile.h"

namespace mirel {

namespace {

std::string jsonEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string fill(std::string text, const std::string& hostExecutable) {
    const std::string token = "{{HOST_PATH}}";
    const std::size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), jsonEscape(hostExecutable));
    return text;
}

}  // namespace

std::string firefoxHostManifest(const std::string& hostExecutable) {
    return fill(templates::kFirefoxHostManifest, hostExecutable);
}

std::string chromiumHostManifest(const std::string& hostExecutable) {
    return fill(templates::kChromiumHostManifest, hostExecutable);
}

std::vector<std::string> writeNativeHostManifests(const std::string& hostExecutable,
                                                  const std::string& homeFolder) {
    std::string home = homeFolder;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    const std::string file = std::string("/") + kNativeHostName + ".json";
    const std::string chromium = chromiumHostManifest(hostExecutable);
    const struct {
        std::string folder;
        std::string text;
    } targets[] = {
        {home + "/.mozilla/native-messaging-hosts", firefoxHostManifest(hostExecutable)},
        {home + "/.config/chromium/NativeMessagingHosts", chromium},
        {home + "/.config/google-chrome/NativeMessagingHosts", chromium},
    };
    std::vector<std::string> written;
    for (const auto& t : targets) {
        const std::string path = t.folder + file;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
        std::filesystem::create_directories(t.folder, ec);
        replaceFile(path, t.text);
        written.push_back(path);
    }
    return written;
}

}  // namespace mirel
