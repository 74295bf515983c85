#pragma once
// A Firefox profile's places.sqlite made with SQLite in the schema Firefox uses: the
// tables moz_places and moz_bookmarks with the roots' fixed guids.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

namespace mirel::test {

// A places.sqlite with Firefox's tables and roots, filled through SQLite.
class Places {
public:
    static constexpr long long kMenu = 2, kToolbar = 3, kTags = 4, kUnfiled = 5, kMobile = 6;

    // `setup` runs first: the journal and locking modes a running Firefox uses.
    Places(const std::string& path, const char* setup = "") {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        exec(setup);
        exec(
            "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title "
            "LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER "
            "DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 "
            "NOT NULL, last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT "
            "NULL, url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url "
            "TEXT, site_name TEXT, origin_id INTEGER);"
            "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER "
            "DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id "
            "INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, "
            "syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
            "CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);"
            "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES "
            "(1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
            "(3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
            "(5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');");
    }
    ~Places() {
        if (db_) sqlite3_close(db_);
    }
    // Ends the process's hold without closing, as a crash or a running browser leaves it.
    void abandon() { db_ = nullptr; }

    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << "\n"
            << sql;
        sqlite3_free(error);
    }
    long long folder(long long parent, const std::string& title) {
        return add(2, parent, title, 0);
    }
    void link(long long parent, const std::string& title, const std::string& url) {
        ++places_;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO moz_places (id, url, title) VALUES (?, ?, ?)", -1, &st,
                           nullptr);
        sqlite3_bind_int64(st, 1, places_);
        sqlite3_bind_text(st, 2, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "page title", -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        add(1, parent, title, places_);
    }
    void separator(long long parent) { add(3, parent, "", 0); }

private:
    long long add(int type, long long parent, const std::string& title, long long fk) {
        const long long id = ++ids_;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_int(st, 2, type);
        if (fk)
            sqlite3_bind_int64(st, 3, fk);
        else
            sqlite3_bind_null(st, 3);
        sqlite3_bind_int64(st, 4, parent);
        sqlite3_bind_int(st, 5, positions_[parent]++);
        if (type == 3)
            sqlite3_bind_null(st, 6);
        else
            sqlite3_bind_text(st, 6, title.data(), static_cast<int>(title.size()),
                              SQLITE_TRANSIENT);
        const std::string guid = "guid" + std::to_string(id);
        sqlite3_bind_text(st, 7, guid.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return id;
    }
    sqlite3* db_ = nullptr;
    long long ids_ = 100, places_ = 0;
    std::map<long long, int> positions_;
};

// The bookmarks of the bookmark file fixture tests/data/bookmarks/firefox.html, in a
// profile, with what a profile holds besides: a tag, a separator, a `place:` query, a
// mobile root left empty, a title with markup in "Other Bookmarks". The rows' ids do
// not follow the folders' order ("Empty" and "Later" come last).
inline void fillFirefox(Places& p) {
    p.link(Places::kMenu, "Start & go", "https://www.example.org/start");
    p.separator(Places::kMenu);
    const long long reading = p.folder(Places::kMenu, "Reading");
    p.link(reading, "Café <news>", "https://news.example.com/?a=1&b=2");
    const long long novels = p.folder(reading, "Novels");
    p.link(novels, "Война и мир", "https://books.example.net/tolstoy");
    p.link(reading, "Weather | today", "https://news.example.com/weather");
    p.link(Places::kToolbar, "Most Visited", "place:sort=8&maxResults=10");
    p.link(Places::kToolbar, "Start & go", "https://www.example.org/start");
    p.folder(Places::kMenu, "Empty");
    p.link(Places::kMenu, "Later 😀", "https://www.example.org/later");
    const long long tag = p.folder(Places::kTags, "classics");
    p.link(tag, "", "https://books.example.net/tolstoy");
    p.link(Places::kUnfiled, "<img src=x onerror=alert(1)>", "https://other.example/");
}

}  // namespace mirel::test
