#include "platform/folder/supplied.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

// name -> fingerprint of what was last written, one "name|fingerprint" a line.
using Record = std::map<std::string, std::string>;

std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Record readRecord(const std::string& path) {
    Record r;
    if (!fileExists(path)) return r;
    for (const std::string& line : readLines(path)) {
        const std::size_t bar = line.rfind('|');
        if (bar == std::string::npos || bar == 0) continue;
        r[lowered(line.substr(0, bar))] = line.substr(bar + 1);
    }
    return r;
}

}  // namespace

std::string fingerprint(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::vector<std::string> supplyFiles(const std::string& folder,
                                     const std::vector<SuppliedFile>& files) {
    const std::string recordPath = resolveInFolder(folder, kSuppliedRecordName);
    Record record = readRecord(recordPath);
    const Record before = record;
    std::vector<std::string> written;
    for (const SuppliedFile& f : files) {
        const std::string path = resolveInFolder(folder, f.name);
        const std::string now = fingerprint(f.bytes);
        const std::string key = lowered(f.name);
        if (directoryExists(path)) continue;
        if (fileExists(path)) {
            const std::string held = fingerprint(readFileBytes(path));
            if (held == now) {
                record[key] = now;  // as supplied: from now on known as ours
                continue;
            }
            // Changed by the user since it was put here, or never put here by us.
            const auto last = record.find(key);
            if (!f.refreshed || last == record.end() || last->second != held) continue;
        }
        replaceFile(path, f.bytes);
        record[key] = now;
        written.push_back(f.name);
    }
    if (record != before) {
        std::vector<std::string> lines;
        for (const auto& [name, print] : record) lines.push_back(name + '|' += print);
        writeLines(recordPath, lines);
    }
    return written;
}

}  // namespace mirel
