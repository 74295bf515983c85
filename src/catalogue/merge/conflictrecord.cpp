/*
 * Formats the conflicts of one merge as a block of text and appends it to the record file. The
 * block is complete in memory before the file is opened, and a loop then writes it out, carrying
 * on after short writes. A failure to open, write or close ends in the same kind of exception.
 */
#include "catalogue/merge/conflictrecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/error.h"

namespace mirel {

namespace {

std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

const char* what(MergeConflict::Kind k) {
    switch (k) {
        case MergeConflict::Kind::Edit:
            return "changed on both sides";
        case MergeConflict::Kind::Added:
            return "added on both sides with different text";
        case MergeConflict::Kind::Rename:
            return "section renamed on both sides";
        case MergeConflict::Kind::Move:
            return "moved to different sections";
    }
    return "";
}

}  // namespace

bool appendConflictRecord(const std::string& recordPath, const std::string& source,
                          const MergeReport& report) {
    // Leaves before the file is opened, so a merge without conflicts creates no empty record.
    if (report.conflicts.empty()) return false;
    std::string block = "Merge of " + now() + " from " + source + "\r\n";
    for (const MergeConflict& c : report.conflicts) {
        block += "  [" + c.section + "] " + what(c.kind) + "\r\n";
        if (!c.line.empty()) block += "    link:      " + c.line + "\r\n";
        block += "    kept:      " + c.ours + "\r\n";
        block += "    not taken: " + c.theirs + "\r\n";
    }
    block += "\r\n";
    // O_APPEND puts the writes at the end of the file, so the blocks of earlier merges stay.
    const int fd = ::open(recordPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw cannotCreate(recordPath, errno);
    std::size_t at = 0;
    int err = 0;
    while (at < block.size()) {
        const ssize_t n = ::write(fd, block.data() + at, block.size() - at);
        if (n < 0 && errno == EINTR) continue;
        // A write of nothing counts as an I/O error; otherwise the loop would never end.
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    // Closing can report a write error late; an error already noted from the loop is kept.
    if (::close(fd) != 0 && !err) err = errno;
    if (err) throw cannotCreate(recordPath, err);
    return true;
}

}  // namespace mirel
