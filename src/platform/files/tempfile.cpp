#include "platform/files/tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/error.h"

namespace mirel::detail {

namespace {

// The file a chain of symbolic links ends at (which may not exist yet).
bool followLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return false;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') target.insert(0, dirPart(path));
        path = std::move(target);
    }
    return false;  // a loop
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The umask is read from /proc rather than set and restored, which would race.
unsigned newFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

std::string dirPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Temporary openTemporary(const std::string& path, unsigned newMode) {
    Temporary t;
    t.target = path;
    if (t.target.empty()) throw cannotCreate(path, ENOENT);
    if (t.target.back() == '/') throw cannotCreate(path, EISDIR);
    if (!followLinks(t.target)) throw cannotCreate(path, ELOOP);

    struct stat old;
    const bool hadOld = ::stat(t.target.c_str(), &old) == 0;
    // Only a regular file is replaced: renaming over a device or a pipe (a page path
    // of /dev/null, say) would put a plain file where the system expects the node.
    if (hadOld && S_ISDIR(old.st_mode)) throw cannotCreate(path, EISDIR);
    if (hadOld && !S_ISREG(old.st_mode)) throw cannotCreate(path, "it is not a regular file");
    if (hadOld && !(old.st_mode & S_IWUSR)) throw cannotCreate(path, "the file is read-only");

    t.folder = dirPart(t.target);
    const std::string base = t.target.substr(t.folder.size());
    // A hidden name beside the target; mkostemp makes it unique among writers. The
    // writer's process id in it lets a later replace sweep what a killed one left.
    t.prefix = "." + base.substr(0, 200) + ".";
    t.path = t.folder + t.prefix + std::to_string(::getpid()) + "-XXXXXX";
    t.fd = ::mkostemp(t.path.data(), O_CLOEXEC);
    if (t.fd < 0) throw cannotCreate(path, errno);

    bool ok;
    if (hadOld) {
        // Keep the owner where we may (root replacing another user's file);
        // a refusal only means the file becomes ours, as with any new file.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(t.fd, old.st_uid, old.st_gid);
        ok = ::fchmod(t.fd, old.st_mode & 07777) == 0;
    } else {
        ok = ::fchmod(t.fd, static_cast<mode_t>(newMode)) == 0;
    }
    if (!ok) {
        const int err = errno;
        ::close(t.fd);
        ::unlink(t.path.c_str());
        throw cannotCreate(path, err);
    }
    return t;
}

void sweepStale(const std::string& folder, const std::function<bool(std::string_view)>& mine) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        // "<prefix><pid>-XXXXXX", the prefix being "." + name + ".".
        const std::string_view name = e->d_name;
        if (name.size() < 11 || name.front() != '.' || name[name.size() - 7] != '-') continue;
        const std::string_view head = name.substr(0, name.size() - 7);
        const std::size_t dot = head.find_last_not_of("0123456789");
        if (dot == std::string_view::npos || dot + 1 == head.size() || head[dot] != '.' || dot < 1)
            continue;
        if (!mine(head.substr(0, dot + 1))) continue;
        const long pid = std::strtol(std::string(head.substr(dot + 1)).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        stale.emplace_back(name);
    }
    ::closedir(d);
    for (const auto& n : stale) ::unlink((folder + n).c_str());
}

}  // namespace mirel::detail
