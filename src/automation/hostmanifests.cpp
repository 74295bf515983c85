#include "automation/hostmanifests.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "automation/hostmanifest_templates.h"
#include "platform/error.h"
#include "platform/files/textfile.h"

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

namespace {

// The per-user manifest paths of Firefox, Chromium and Google Chrome.
std::vector<std::string> perUserManifests(const std::string& homeFolder) {
    std::string home = homeFolder;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    const std::string file = std::string("/") + kNativeHostName + ".json";
    return {home + "/.mozilla/native-messaging-hosts" + file,
            home + "/.config/chromium/NativeMessagingHosts" + file,
            home + "/.config/google-chrome/NativeMessagingHosts" + file};
}

}  // namespace

std::vector<std::string> writeNativeHostManifests(const std::string& hostExecutable,
                                                  const std::string& homeFolder) {
    const std::vector<std::string> paths = perUserManifests(homeFolder);
    const std::string chromium = chromiumHostManifest(hostExecutable);
    const struct {
        std::string path;
        std::string text;
    } targets[] = {
        {paths[0], firefoxHostManifest(hostExecutable)},
        {paths[1], chromium},
        {paths[2], chromium},
    };
    std::vector<std::string> written;
    for (const auto& t : targets) {
        const std::string& path = t.path;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        replaceFile(path, t.text);
        written.push_back(path);
    }
    return written;
}

std::vector<std::string> removeNativeHostManifests(const std::string& homeFolder) {
    std::vector<std::string> removed;
    for (const std::string& path : perUserManifests(homeFolder)) {
        if (!fileExists(path)) continue;
        std::string text;
        try {
            text = readFileBytes(path);
        } catch (const Error&) {
            continue;
        }
        if (text.find(std::string("\"") + kNativeHostName + "\"") == std::string::npos) continue;
        if (!removeFile(path)) throw Error("Cannot remove file " + path);
        removed.push_back(path);
    }
    return removed;
}

}  // namespace mirel
