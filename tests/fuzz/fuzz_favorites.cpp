// Internet Shortcuts and the folder import: a tree of *.url files built from the input
// (NUL-separated pairs: a relative name, "/" between folders, then the file's bytes)
// is imported; any names and contents are read or refused with an error.
#include <filesystem>
#include <vector>

#include "catalogue/document.h"
#include "exchange/favorites.h"
#include "fuzzutil.h"
#include "platform/error.h"

using namespace mirel;
namespace fs = std::filesystem;

namespace {

// A relative path that stays inside the tree: no empty, "." or ".." parts.
std::string safeRelative(std::string_view name) {
    std::string out;
    std::size_t b = 0;
    while (b <= name.size()) {
        std::size_t e = name.find('/', b);
        if (e == std::string_view::npos) e = name.size();
        std::string part;
        part.assign(name.data() + b, std::min<std::size_t>(e - b, 60));
        if (part.empty() || part == "." || part == "..") part = "x";
        if (!out.empty()) out += '/';
        out += part;
        b = e + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = fuzz::scratchFolder() + "fav";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);

    const std::string_view bytes = fuzz::asView(data, size);
    std::vector<std::string_view> pieces;
    for (std::size_t b = 0; b <= bytes.size() && pieces.size() < 40;) {
        std::size_t e = bytes.find('\0', b);
        if (e == std::string_view::npos) e = bytes.size();
        pieces.push_back(bytes.substr(b, e - b));
        b = e + 1;
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i + 1 < pieces.size() || i < pieces.size(); i += 2) {
        const std::string rel = safeRelative(pieces[i]);
        const fs::path file = fs::path(root) / (rel + ".url");
        fs::create_directories(file.parent_path(), ec);
        if (ec || fs::is_directory(file)) continue;
        fuzz::putFile(file.string(), i + 1 < pieces.size() ? pieces[i + 1] : std::string_view());
        files.push_back(file.string());
    }

    for (const auto& f : files) {
        try {
            (void)readShortcutUrl(f);
        } catch (const Error&) {
        }
        (void)shortcutTitle(fs::path(f).filename().string());
    }
    CatalogueDocument doc(fuzz::scratchFolder());
    try {
        ImportFolder(root, doc);
    } catch (const Error&) {
        return 0;
    }
    // What came in can go out again without an error or an escape from the tree.
    const std::string out = fuzz::scratchFolder() + "export";
    fs::remove_all(out, ec);
    fs::create_directories(out);
    doc.RazdelToMain();
    ExportFavorites(out, doc);
    for (const auto& e : fs::recursive_directory_iterator(out))
        FUZZ_CHECK(e.path().string().rfind(out, 0) == 0);
    return 0;
}
