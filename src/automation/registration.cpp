#include "automation/registration.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "automation/hostmanifests.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"

namespace mirel {

namespace {

const std::string kClassKey = std::string("CLSID\\") + kClassId;
const std::string kProgIdKey = kServiceName;

Error registryEntryError() { return Error("Error creating system registry entry"); }

// Characters that make a desktop-entry argument need quotes.
bool needsQuotes(const std::string& s) {
    if (s.empty()) return true;
    for (char c : s)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            return true;
    return false;
}

// The argument quoting of desktop entries, then their string escape, which doubles
// every backslash (the bus reads the file that way too).
std::string quoteArgument(const std::string& s) {
    std::string quoted = s;
    if (needsQuotes(s)) {
        quoted = "\"";
        for (char c : s) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string escaped;
    for (char c : quoted) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// Whether the file is there with that text already (a start then writes nothing).
bool holdsText(const std::string& file, const std::string& text) {
    try {
        return fileExists(file) && readFileBytes(file) == text;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

std::string activationFilePath() {
    const char* env = std::getenv("XDG_DATA_HOME");
    std::string base = env && env[0] == '/' ? std::string(env) : homeFolder() + "/.local/share";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/dbus-1/services/" + kServiceName + ".service";
}

std::string activationFileText(const std::string& executable) {
    for (unsigned char c : executable)
        if (c < 32 || c == 127) throw Error("Cannot register " + executable);
    return std::string("[D-BUS Service]\nName=") + kServiceName +
           "\nExec=" + quoteArgument(executable) + " -Embedding\n";
}

std::string localServerValue(const std::string& executable) {
    return executable.find(' ') == std::string::npos ? executable : "\"" + executable + "\"";
}

bool registerServer(RegistryStore& store, const std::string& executable, bool activationFile) {
    bool written = false;
    try {
        // The bus's activation file stands where the type library was registered.
        if (activationFile) {
            const std::string file = activationFilePath();
            const std::string text = activationFileText(executable);
            if (!holdsText(file, text)) {
                std::error_code ec;
                std::filesystem::create_directories(folderOf(file), ec);
                replaceFile(file, text);
                written = true;
            }
        }

        const Hive h = Hive::ClassesRoot;
        store.writeString(h, kClassKey, "", kClassDescription);
        // A path: kept as the file system's bytes, not through the code page.
        store.writeUtf8String(h, kClassKey + "\\LocalServer32", "", localServerValue(executable));
        store.writeString(h, kProgIdKey, "", kClassDescription);
        store.writeString(h, kProgIdKey + "\\Clsid", "", kClassId);
        store.writeString(h, kClassKey + "\\ProgID", "", kServiceName);
        store.writeString(h, kClassKey + "\\Version", "", "1.0");
        store.writeString(h, kClassKey + "\\TypeLib", "", kLibraryId);
    } catch (const Error&) {
        throw registryEntryError();
    }
    return written;
}

void unregisterServer(RegistryStore& store) {
    removeFile(activationFilePath());
    const Hive h = Hive::ClassesRoot;
    for (const std::string& key :
         {kClassKey + "\\TypeLib", kClassKey + "\\Version", kClassKey + "\\ProgID",
          kProgIdKey + "\\Clsid", kProgIdKey, kClassKey + "\\LocalServer32", kClassKey})
        store.deleteKey(h, key);
}

std::optional<int> updateRegistration(StartMode mode, RegistryStore& store,
                                      const std::string& executable, std::string* error,
                                      Layout layout, bool* activationWritten) {
    try {
        if (mode == StartMode::Unregister) {
            unregisterServer(store);
        } else {
            const bool written = registerServer(store, executable, layout == Layout::Portable);
            if (activationWritten) *activationWritten = written;
            // Chosen to answer the browser: what a portable copy put in front of the
            // system-wide files goes.
            if (layout == Layout::Installed && mode == StartMode::Register) {
                const std::string file = activationFilePath();
                if (fileExists(file) && !removeFile(file))
                    throw Error("Cannot remove file " + file);
                removeNativeHostManifests(homeFolder());
            }
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return 1;
    }
    if (mode == StartMode::Register || mode == StartMode::Unregister) return 0;
    return std::nullopt;
}

}  // namespace mirel
