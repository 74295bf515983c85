#pragma once
// Many small files replaced together, as safely as replaceFile replaces one but with
// one sync for all of them instead of two per file: each file's new content goes to a
// temporary beside it; commit() syncs the data once per file system, renames every
// temporary over its file and syncs each folder touched once. At every moment, a crash
// included, each file is wholly old or wholly new. The temporaries carry the writer's
// process id, so the next batch or replace of the same files sweeps what a killed
// writer left.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class FileBatch {
public:
    FileBatch();
    // Temporaries not committed are removed; the old files stay.
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Writes the new content of `path` to its temporary. False, with the old file
    // untouched and no temporary left, where replaceFile would refuse or fail; `why`
    // then gets the error. A path added twice ends with the later content.
    bool add(const std::string& path, std::string_view bytes, std::string* why = nullptr);
    // Also syncs this folder at commit (a folder was created in it).
    void syncFolder(const std::string& folder);
    std::size_t size() const { return staged_.size(); }

    // A file that commit() left old: the path as added, and why.
    struct Failure {
        std::string path;
        std::string reason;
    };
    // Puts every added file in place and returns how many are; a file whose data could
    // not be made durable, or that could not be renamed, stays old and is listed in
    // `failed`. `tick` is called now and then, the long sync included, so a window can
    // go on painting.
    std::size_t commit(const std::function<void()>& tick = {},
                       std::vector<Failure>* failed = nullptr);
    // Drops what was added: the old files stay.
    void discard();

private:
    struct Staged {
        std::string path;  // as added
        std::string target;
        std::string folder;  // ending in "/", empty for the current one
        std::string prefix;  // of the temporary's name, for the sweep
        std::string temp;
    };
    void syncData(const std::function<void()>& tick, std::vector<Failure>* failed);

    unsigned newMode_;
    std::vector<Staged> staged_;
    std::vector<std::string> extraFolders_;
};

}  // namespace mirel
