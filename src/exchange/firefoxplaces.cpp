/*
 * Reads a Firefox profile's bookmarks by way of a throwaway copy. readFirefoxPlaces copies the
 * database and its log into a CopyFolder, loads the bookmark rows into memory grouped by parent
 * id, and drops the copy before it hands anything to the builder. The known roots are then walked
 * in a fixed order, sharing one set of seen row ids so that no row is handed out twice. A failure
 * to copy or load throws before the builder has been touched.
 */
#include "exchange/firefoxplaces.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "exchange/browsertree.h"
#include "platform/error.h"

namespace mirel {

namespace {

constexpr int kBookmark = 1;
constexpr int kFolder = 2;
// Firefox writes both files while it runs; a copy taken while either changed is taken
// again, a few times at most.
constexpr int kCopyAttempts = 5;

// What tells a changed file apart: its size and modification time.
struct FileState {
    bool present = false;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileState& o) const {
        return present == o.present && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// A file that stat cannot reach yields the default state, so a log absent both before and after
// the copy counts as unchanged.
FileState stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_size, st.st_mtim};
}

std::string reason(int error) { return std::strerror(error); }

// Copies `from` (opened for reading only) into the new file `to`. False when `from`
// does not exist and may be missing; throws Error otherwise.
bool copyFile(const std::string& from, const std::string& to, bool mayBeMissing) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        // Only ENOENT is excused: a log that exists but cannot be opened must fail, or its changes
        // would be missing from the import without notice.
        if (mayBeMissing && errno == ENOENT) return false;
        throw Error("Cannot open file " + from + ": " + reason(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeIn{in};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        throw Error("Cannot open file " + from + ": not a regular file");
    // O_EXCL makes this fail when the target exists, which is why copyDatabase clears the folder
    // before another attempt. Mode 0600 keeps other users from reading the copy.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) throw Error("Cannot create file " + to + ": " + reason(errno));
    Closer closeOut{out};
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("Cannot read file " + from + ": " + reason(errno));
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw Error("Cannot create file " + to + ": " + reason(errno));
            done += w;
        }
    }
    return true;
}

// A private folder for the copy, removed with everything SQLite made in it.
class CopyFolder {
public:
    CopyFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp")) +
                              "/mirel-places-XXXXXX";
        // mkdtemp replaces the six X in place and creates the folder for its owner only, so the
        // final name is known only after this call.
        if (!::mkdtemp(pattern.data()))
            throw Error("Cannot create a temporary folder in " + pattern + ": " + reason(errno));
        path_ = pattern;
    }
    ~CopyFolder() {
        clear();
        ::rmdir(path_.c_str());
    }
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    // SQLite finds a log by adding "-wal" to the database's own path, so both copies must share
    // this base name.
    std::string file(const char* suffix) const { return path_ + "/places.sqlite" + suffix; }
    void clear() const {
        for (const char* s : {"", "-wal", "-shm", "-journal"}) ::unlink(file(s).c_str());
    }

private:
    std::string path_;
};

// Takes a copy of the database and its log in which neither changed while copying.
void copyDatabase(const std::string& places, const CopyFolder& copy) {
    const std::string wal = places + "-wal";
    for (int attempt = 1;; ++attempt) {
        // Both states are taken before the first copy and again after the second. Checking each
        // file only around its own copy would miss a database that changes while the log is being
        // copied, and the two copies would not belong together.
        const FileState before[] = {stateOf(places), stateOf(wal)};
        copyFile(places, copy.file(""), false);
        copyFile(wal, copy.file("-wal"), true);
        const FileState after[] = {stateOf(places), stateOf(wal)};
        if (before[0] == after[0] && before[1] == after[1]) return;
        if (attempt == kCopyAttempts)
            throw Error("Cannot read file " + places + ": Firefox kept changing it; try again");
        copy.clear();
    }
}

struct Row {
    long long id = 0;
    int type = 0;
    std::string title;
    std::optional<std::string> url;
    std::string guid;
};

std::string columnText(sqlite3_stmt* st, int col) {
    // The text is fetched before the byte count, so that sqlite3_column_bytes reports the length
    // of the UTF-8 form. NULL comes back as an empty string, which is why rows tests the url for
    // NULL itself.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (!p) return {};
    return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

class Database {
public:
    // `shown` names the database in errors: the profile's file, not the copy.
    Database(const std::string& path, std::string shown) : shown_(std::move(shown)) {
        // SQLite may have to build a shared-memory index beside the copy to read its log, hence
        // the write access. Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty
        // database.
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Every bookmark row, each parent's children in their order.
    void rows(std::unordered_map<long long, std::vector<Row>>& children, std::vector<Row>& roots) {
        sqlite3_stmt* st = nullptr;
        // The left join keeps rows that have no moz_places entry, such as folders. The id settles
        // the order of siblings with equal positions.
        const char* sql =
            "SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
            "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position, b.id";
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) fail(rc);
        struct Finalizer {
            sqlite3_stmt* st;
            ~Finalizer() { sqlite3_finalize(st); }
        } finalize{st};
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row r;
            r.id = sqlite3_column_int64(st, 0);
            r.type = sqlite3_column_int(st, 1);
            const long long parent = sqlite3_column_int64(st, 2);
            r.title = columnText(st, 3);
            if (sqlite3_column_type(st, 4) != SQLITE_NULL) r.url = columnText(st, 4);
            r.guid = columnText(st, 5);
            // Firefox's own roots have fixed guids of 12 characters padded with underscores, such
            // as "menu________". This is a coarse filter: any other folder whose guid ends in an
            // underscore passes too, and readFirefoxPlaces ignores it. The row is copied here
            // because it is moved away just below.
            if (r.type == kFolder && r.guid.size() == 12 && r.guid.back() == '_')
                roots.push_back(r);
            children[parent].push_back(std::move(r));
        }
        if (rc != SQLITE_DONE) fail(rc);
    }

private:
    [[noreturn]] void fail(int rc) const {
        throw Error(shown_ + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    }
    std::string shown_;
    sqlite3* db_ = nullptr;
};

// One root's folders and links, depth first in the browser's order, each row once
// (a damaged database may make a folder its own ancestor).
void walk(long long root, const std::unordered_map<long long, std::vector<Row>>& children,
          std::unordered_set<long long>& seen, BrowserTreeBuilder& out) {
    struct Frame {
        const std::vector<Row>* rows;
        std::size_t next;
    };
    static const std::vector<Row> kNoRows;
    auto childrenOf = [&children](long long id) -> const std::vector<Row>* {
        const auto it = children.find(id);
        return it == children.end() ? &kNoRows : &it->second;
    };
    std::vector<Frame> stack{{childrenOf(root), 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.rows->size()) {
            stack.pop_back();
            // The bottom frame is the root itself, which the caller closes with endRoot, so only
            // the frames above it end a folder.
            if (!stack.empty()) out.endFolder();
            continue;
        }
        // next must advance before the push_back below, which may reallocate the stack and leave f
        // dangling. r stays valid, as it refers into the map's vectors.
        const Row& r = (*f.rows)[f.next++];
        if (!seen.insert(r.id).second) continue;
        if (r.type == kFolder) {
            out.beginFolder(r.title);
            stack.push_back({childrenOf(r.id), 0});
        } else if (r.type == kBookmark && r.url && r.url->compare(0, 6, "place:") != 0) {
            out.link(r.title, *r.url);
        }
    }
}

}  // namespace

void readFirefoxPlaces(const std::string& placesFile, BrowserTreeBuilder& out) {
    std::unordered_map<long long, std::vector<Row>> children;
    std::vector<Row> roots;
    {
        CopyFolder copy;
        copyDatabase(placesFile, copy);
        // Declared after copy and so destroyed before it: the database is closed before its files
        // are deleted.
        Database db(copy.file(""), placesFile);
        db.rows(children, roots);
    }
    {
        // The roots as Firefox's bookmark file export names them.
        static const struct {
            const char* guid;
            const char* section;  // nullptr: the top of the file
        } kRoots[] = {{"menu________", nullptr},
                      {"toolbar_____", "Bookmarks Toolbar"},
                      {"unfiled_____", "Other Bookmarks"},
                      {"mobile______", "Mobile Bookmarks"}};
        bool any = false;
        std::unordered_set<long long> seen;
        for (const auto& k : kRoots)
            for (const Row& r : roots) {
                if (r.guid != k.guid || !seen.insert(r.id).second) continue;
                any = true;
                if (k.section)
                    out.beginNamedRoot(k.section);
                else
                    out.beginTopRoot();
                walk(r.id, children, seen, out);
                out.endRoot();
            }
        // An empty root still counts as found, so a profile without bookmarks imports nothing and
        // is no error.
        if (!any) throw Error(placesFile + ": no bookmarks menu, toolbar or other bookmarks in it");
    }
}

}  // namespace mirel
