// Built into every test program: however it is started (by CTest or by hand), it runs
// with a home and XDG folders inside the build folder, so no test reads or writes the
// developer's own files, and the programs it starts inherit them.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool kTestEnvironment = [] {
    const std::string base = std::string(MIREL_BINARY_DIR) + "/test-xdg/";
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_STATE_HOME", "state"},
                                                           {"XDG_CACHE_HOME", "cache"}};
    for (const auto& [variable, folder] : folders) {
        std::error_code ec;
        std::filesystem::create_directories(base + folder, ec);
        setenv(variable, (base + folder).c_str(), 1);
    }
    // git reads no configuration of the developer's or the machine's either.
    setenv("GIT_CONFIG_GLOBAL", (base + "home/gitconfig").c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    return true;
}();

}  // namespace
