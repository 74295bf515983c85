/*
 * Finds a library in the places it may be installed and returns the address of one symbol in it.
 * moduleEntry walks the paths moduleCandidates builds and goes on to the next only while a file is
 * absent: the first one that exists decides the outcome, even when it cannot be loaded.
 */
#include "app/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace mirel {

namespace {

// Keeps the trailing slash, so a file name can be appended directly: "/opt/m/mirel" gives
// "/opt/m/", a bare "mirel" gives "./".
std::string folderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string selfExecutable() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("mirel") : p.string();
}

std::vector<std::string> moduleCandidates(const std::string& executable, const std::string& file) {
    const std::string folder = folderOfPath(executable);
    return {folder + file, std::filesystem::path(folder + "../" MIREL_MODULE_DIR "/" + file)
                               .lexically_normal()
                               .string()};
}

void* moduleEntry(const std::string& executable, const std::string& file, const char* symbol,
                  std::string* error) {
    std::string looked;
    for (const std::string& path : moduleCandidates(executable, file)) {
        if (::access(path.c_str(), F_OK) != 0) {
            looked += (looked.empty() ? "" : " and ") + path;
            continue;
        }
        // RTLD_NOW makes an unresolved symbol fail here, with a message, rather than at a later
        // call. The handle stays open because the returned entry points into the library.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Asked once and kept: dlerror clears its message when read.
            const char* why = ::dlerror();
            *error = "the library " + path + " cannot be loaded: " + (why ? why : "unknown error");
            return nullptr;
        }
        if (void* entry = ::dlsym(handle, symbol)) return entry;
        *error = "the library " + path + " is not this program's: it has no " + symbol;
        return nullptr;
    }
    *error = "the library " + file + " is missing (looked for " + looked +
             "); copy it beside the executable or install the program again";
    return nullptr;
}

}  // namespace mirel
