#include "exchange/firefoxplaces.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "exchange/bookmarks.h"
#include "exchange/browsertree.h"
#include "platform/error.h"

namespace mirel {

namespace {

constexpr int kBookmark = 1;
constexpr int kFolder = 2;
// Firefox writes both files while it runs; a copy taken while either changed is taken
// again, a few times at most.
constexpr int kCopyAttempts = 5;

// The bounds of reading a database that may be anybody's: what is copied of it, the
// longest value in it, the memory and the time SQLite may take (a Firefox profile
// needs a small part of each).
constexpr off_t kMaxCopy = off_t{1} << 30;
constexpr int kMaxValue = 8 << 20;
constexpr sqlite3_int64 kMaxMemory = sqlite3_int64{256} << 20;
constexpr auto kMaxTime = std::chrono::seconds(30);
// What a row costs besides its text, against the import's limit on what it makes.
constexpr std::size_t kRowCost = 64;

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
bool copyFile(const std::string& from, const std::string& to, bool mayBeMissing, off_t& budget) {
    // Not blocking: a pipe there would wait for a writer for good.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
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
    // A huge file would fill the temporary folder with its copy.
    if (st.st_size > budget)
        throw Error(from + " is " + std::to_string(st.st_size >> 20) + " MB, more than the " +
                    std::to_string(kMaxCopy >> 20) +
                    " MB of a browser's bookmarks one import may copy");
    budget -= st.st_size;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) throw Error("Cannot create file " + to + ": " + reason(errno));
    Closer closeOut{out};
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("Cannot read file " + from + ": " + reason(errno));
        if (n == 0) break;
        // A file that grows while it is copied is bounded all the same.
        if (n > budget)
            throw Error(from + " is more than the " + std::to_string(kMaxCopy >> 20) +
                        " MB of a browser's bookmarks one import may copy");
        budget -= n;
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
        const FileState before[] = {stateOf(places), stateOf(wal)};
        off_t budget = kMaxCopy;
        copyFile(places, copy.file(""), false, budget);
        copyFile(wal, copy.file("-wal"), true, budget);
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

// SQLite's memory, bounded while a database is read: SQLite then fails with "out of
// memory" instead of taking the machine's. The bound is the process's, so it is put
// back afterwards.
class HeapBound {
public:
    HeapBound() : before_(sqlite3_hard_heap_limit64(-1)) { sqlite3_hard_heap_limit64(kMaxMemory); }
    ~HeapBound() { sqlite3_hard_heap_limit64(before_); }
    HeapBound(const HeapBound&) = delete;
    HeapBound& operator=(const HeapBound&) = delete;

private:
    sqlite3_int64 before_;
};

// A database opened as one that may be hostile: read only, its schema not trusted (no
// function of it runs that could do harm, no trigger, no view), the longest value,
// memory, temporary storage and time bounded.
class Database {
public:
    // `shown` names the database in errors: the profile's file, not the copy.
    Database(const std::string& path, std::string shown) : shown_(std::move(shown)) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) fail(rc);
        for (const int option :
             {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
              SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION})
            sqlite3_db_config(db_, option, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValue);
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        deadline_ = std::chrono::steady_clock::now() + kMaxTime;
        sqlite3_progress_handler(db_, 1000, &Database::progress, this);
        exec("PRAGMA temp_store=MEMORY");
        exec("PRAGMA mmap_size=0");
        exec("PRAGMA cell_size_check=ON");
        exec("PRAGMA query_only=ON");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Refuses a database whose two tables are missing or are something else: a view,
    // a virtual table. SQLite says what each one is as it reads the schema.
    void checkTables() {
        for (const char* table : {"moz_bookmarks", "moz_places"}) {
            Statement st(*this,
                         "SELECT type FROM pragma_table_list WHERE schema = 'main' AND "
                         "name = ?1 COLLATE NOCASE");
            sqlite3_bind_text(st.st, 1, table, -1, SQLITE_STATIC);
            int rc = sqlite3_step(st.st);
            if (rc == SQLITE_DONE) throw Error(shown_ + ": it holds no table " + table);
            if (rc != SQLITE_ROW) fail(rc);
            const std::string type = columnText(st.st, 0);
            if (type != "table")
                throw Error(shown_ + ": " + table + " there is " +
                            (type == "virtual" ? std::string("a virtual table") : "a " + type) +
                            ", not a table as Firefox makes it; it is not read");
        }
    }

    // Every bookmark row, each parent's children in their order; what the rows hold
    // counts against `budget`.
    void rows(std::unordered_map<long long, std::vector<Row>>& children, std::vector<Row>& roots,
              ImportBudget& budget) {
        Statement st(*this,
                     "SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
                     "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position, b.id");
        int rc;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
            Row r;
            r.id = sqlite3_column_int64(st.st, 0);
            r.type = sqlite3_column_int(st.st, 1);
            const long long parent = sqlite3_column_int64(st.st, 2);
            r.title = columnText(st.st, 3);
            if (sqlite3_column_type(st.st, 4) != SQLITE_NULL) r.url = columnText(st.st, 4);
            r.guid = columnText(st.st, 5);
            budget.made(kRowCost + r.title.size() + (r.url ? r.url->size() : 0) + r.guid.size());
            if (r.type == kFolder && r.guid.size() == 12 && r.guid.back() == '_')
                roots.push_back(r);
            children[parent].push_back(std::move(r));
        }
        if (rc != SQLITE_DONE) fail(rc);
    }

private:
    struct Statement {
        Statement(Database& db, const char* sql) {
            const int rc = sqlite3_prepare_v2(db.db_, sql, -1, &st, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(st);
                db.fail(rc);
            }
        }
        ~Statement() { sqlite3_finalize(st); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        sqlite3_stmt* st = nullptr;
    };

    void exec(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }

    static int progress(void* self) {
        auto* db = static_cast<Database*>(self);
        if (std::chrono::steady_clock::now() < db->deadline_) return 0;
        db->timedOut_ = true;
        return 1;
    }

    [[noreturn]] void fail(int rc) const {
        if (timedOut_)
            throw Error(shown_ + ": reading it took more than " +
                        std::to_string(std::chrono::seconds(kMaxTime).count()) +
                        " seconds; it is not read");
        throw Error(shown_ + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    }
    std::string shown_;
    sqlite3* db_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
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

void readFirefoxPlaces(const std::string& placesFile, BrowserTreeBuilder& out,
                       const BookmarkLimits& limits) {
    std::unordered_map<long long, std::vector<Row>> children;
    std::vector<Row> roots;
    {
        CopyFolder copy;
        copyDatabase(placesFile, copy);
        const HeapBound bound;
        Database db(copy.file(""), placesFile);
        db.checkTables();
        ImportBudget budget(placesFile, "a folder there", "it", limits);
        db.rows(children, roots, budget);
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
        if (!any) throw Error(placesFile + ": no bookmarks menu, toolbar or other bookmarks in it");
    }
}

}  // namespace mirel
