#include "fuzzutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mirel::fuzz {

const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes the folder still needs its name.
    static const std::string* folder = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/mirel-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        auto* made = new std::string(tmpl + "/");
        // The versions a save keeps for merges go with the folder, not to the home folder.
        ::setenv("XDG_STATE_HOME", (tmpl + "/.state").c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return made;
    }();
    return *folder;
}

const std::vector<std::string>& storedCodePages() {
    static const std::vector<std::string> names = {
        "windows-1251", "UTF-8",  "windows-1252", "KOI8-R", "ISO-8859-5",
        "ISO-8859-7",   "EUC-JP", "EUC-KR",       "GB2312",
    };
    return names;
}

void putFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

}  // namespace mirel::fuzz
