#include "platform/files/filestamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <thread>

#include "platform/error.h"
#include "platform/files/contenthash.h"
#include "platform/files/textfile.h"

namespace mirel {

namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t ns(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

FileStamp statFile(const std::string& path) {
    FileStamp s;
    s.takenNs = nowNs();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtimeNs = ns(st.st_mtim);
    s.ctimeNs = ns(st.st_ctim);
    return s;
}

bool touchFile(const std::string& path) {
    return ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0;
}

SettledFile readSettled(const std::string& path, std::chrono::milliseconds settle,
                        std::chrono::milliseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    const std::int64_t settleNs = std::chrono::nanoseconds(settle).count();
    for (;;) {
        const FileStamp before = statFile(path);
        if (!before.exists) throw cannotOpen(path);
        const std::int64_t last = std::max(before.mtimeNs, before.ctimeNs);
        const std::int64_t age = before.takenNs - last;
        const bool late = std::chrono::steady_clock::now() >= giveUp;
        if (age >= 0 && age < settleNs && !late) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(settleNs - age));
            continue;
        }
        SettledFile out;
        out.bytes = readFileBytes(path);
        out.stamp = statFile(path);
        if (out.stamp.sameMetadata(before) && out.stamp.size == out.bytes.size()) {
            out.stamp.hash = hashBytes(out.bytes);
            return out;
        }
        if (late) throw Error("The file " + path + " keeps changing; it was not read");
    }
}

}  // namespace mirel
