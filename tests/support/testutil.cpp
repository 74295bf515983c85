#include "support/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace mirel::test {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "mirel-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
    fs::create_directories(path_ + "xdg-config");
    fs::create_directories(path_ + "xdg-data");
    setenv("XDG_CONFIG_HOME", (path_ + "xdg-config").c_str(), 1);
    setenv("XDG_DATA_HOME", (path_ + "xdg-data").c_str(), 1);
    // The versions kept for merges: beside the folder, so that what a test finds in the
    // folder is what the program wrote there.
    setenv("XDG_STATE_HOME", (tmpl + "-state").c_str(), 1);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write rights a test may have taken away, so removal works.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
    fs::remove_all(path_.substr(0, path_.size() - 1) + "-state", ec);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> hiddenNames(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& n : listNames(folder))
        if (n.front() == '.') out.push_back(n);
    return out;
}

std::string shortcutBytes(const std::string& url) {
    return crlf({"[InternetShortcut]", "Url=" + url});
}

std::string copyProgram(const std::string& folder) {
    const std::string built = std::string(MIREL_BINARY_DIR) + "/";
    for (const char* file : {"mirel-window.so", "mirel-linkcheck.so", "mirel"})
        fs::copy_file(built + file, folder + file, fs::copy_options::overwrite_existing);
    return folder + "mirel";
}

int run(const std::string& command, std::string* out) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> pageMarkup(const std::string& page, const std::string& encoding) {
    std::string out;
    if (run("PYTHONIOENCODING=utf-8 python3 '" + std::string(MIREL_SOURCE_DIR) +
                "/tests/support/pagemarkup.py' '" + page + "' '" + encoding + "'",
            &out) != 0)
        return {};
    std::vector<std::string> lines;
    std::string line;
    for (char c : out) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

std::vector<std::vector<std::string>> browserMarkup(const std::vector<std::string>& pages) {
    std::vector<std::vector<std::string>> out;
    if (std::string(MIREL_NODE).empty()) {
        for (const std::string& p : pages) out.push_back(pageMarkup(p));
        return out;
    }
    std::string command = "CHROMIUM='" + std::string(MIREL_CHROMIUM) + "' '" + MIREL_NODE + "' '" +
                          MIREL_SOURCE_DIR + "/tests/support/pagedom.js'";
    for (const std::string& p : pages) command += " '" + p + "'";
    std::string text;
    // A browser that died under a loaded machine is given one more try; one that
    // fails again, or fails otherwise, fails the test.
    int rc = run(command + " 2>&1", &text);
    if (rc != 0 && text.find("chromium ended") != std::string::npos) {
        std::fprintf(stderr, "headless Chromium ended early, once more:\n%s\n", text.c_str());
        text.clear();
        rc = run(command + " 2>&1", &text);
    }
    if (rc != 0) {
        ADD_FAILURE() << "headless Chromium could not read the pages:\n" << text;
        return std::vector<std::vector<std::string>>(pages.size());
    }
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.rfind("page ", 0) == 0)
            out.emplace_back();
        else if (!out.empty())
            out.back().push_back(line);
        line.clear();
    }
    EXPECT_EQ(out.size(), pages.size()) << text;
    out.resize(pages.size());
    return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string shortDate() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, "%x", &tm));
}

std::string preparePageCase(const std::string& caseFolder, const std::string& folder,
                            const std::string& page) {
    namespace fs = std::filesystem;
    const std::string from = std::string(MIREL_TEST_DATA) + "/page/" + caseFolder + "/";
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename();
        if (name == "expected.htm") continue;
        if (name == "mirel.ini.in")
            writeBytes(folder + "mirel.ini", replaceAll(readBytes(e.path()), "@PAGE@", page));
        else
            fs::copy_file(e.path(), folder + name);
    }
    return replaceAll(readBytes(from + "expected.htm"), "@DATE@", shortDate());
}

std::vector<std::string> pageCases() {
    std::vector<std::string> out;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(MIREL_TEST_DATA) + "/page"))
        if (e.is_directory()) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace mirel::test
