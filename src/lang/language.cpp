#include "lang/language.h"

#include <charconv>
#include <unordered_map>

#include "platform/error.h"
#include "platform/stores/profile.h"
#include "platform/text.h"

namespace mirel {

namespace {

constexpr const char* kTranslations = "Translations";
constexpr const char* kMessages = "Messages";
constexpr const char* kControls = "Controls";
constexpr const char* kLanguage = "Language";

int parseInteger(const std::string& value) {
    const char* first = value.data();
    const char* last = first + value.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" only
    int n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (first == last || ec != std::errc() || end != last) throw notAnInteger(value);
    return n;
}

}  // namespace

void TLanguage::setLanguageFile(const std::string& path) {
    if (path == file_) return;
    file_ = path;
    if (autoTranslate_) Translate();
}

void TLanguage::setSeparator(const std::string& separator) {
    separator_ = blankTrim(separator).empty() ? std::string(",") : separator;
}

void TLanguage::Translate() {
    if (OnBeforeTranslation) OnBeforeTranslation(*this);
    // The file read once for the pass, its keys in any letter case.
    std::unordered_map<std::string, std::string> values;
    for (auto& [key, value] : Profile(file_).readSection(kTranslations))
        values.emplace(asciiUpper(key), std::move(value));
    // A copy: a handler may change the list while the pass runs.
    const std::vector<std::string> paths = properties_;
    for (const std::string& path : paths) {
        if (blankTrim(path).empty()) continue;
        const auto it = values.find(asciiUpper(path));
        TranslateItem(path, it == values.end() ? std::string() : it->second);
    }
    if (OnAfterTranslation) OnAfterTranslation(*this);
}

void TLanguage::TranslateItem(const std::string& rawPath, const std::string& rawValue) {
    std::string path(blankTrim(rawPath));
    std::string value = rawValue;
    for (char& c : value)
        if (c == '~') c = '\t';
    if (path.empty() || !owner_) return;

    ComponentRef target = owner_->application();
    // Every head is looked up among the window's own components, so only the last
    // head before the property name decides.
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.')) {
        const std::string head(blankTrim(std::string_view(path).substr(0, dot)));
        path = std::string(blankTrim(std::string_view(path).substr(dot + 1)));
        target = owner_->findComponent(head);
    }
    if (!target || value.empty()) return;

    const PropertyKind kind = owner_->kind(target, path);
    if (OnTranslate) {
        const std::string old =
            kind == PropertyKind::Text ? owner_->text(target, path) : std::string();
        OnTranslate(*this, target, path, old, value);
    }
    switch (kind) {
        case PropertyKind::Text:
            owner_->setText(target, path, value);
            break;
        case PropertyKind::Integer:
            owner_->setInteger(target, path, parseInteger(value));
            break;
        case PropertyKind::StringList:
            owner_->setStrings(target, path, splitItems(value));
            break;
        case PropertyKind::None:
        case PropertyKind::Other:
            // A property of another kind is left as it is rather than set from text.
            break;
    }
}

void TLanguage::TranslateControls(std::string_view window) {
    if (!owner_) return;
    std::vector<std::pair<std::string, std::string>> values = Profile(file_).readSection(kControls);
    for (const std::string& rawPath : controlPaths_) {
        if (!window.empty() &&
            !equalsAsciiNoCase(blankTrim(std::string_view(rawPath).substr(0, rawPath.find('.'))),
                               window))
            continue;
        std::string value;
        for (const auto& [key, v] : values)
            if (equalsAsciiNoCase(key, blankTrim(rawPath))) {
                value = v;
                break;
            }
        if (value.empty()) continue;
        for (char& c : value)
            if (c == '~') c = '\t';
        const std::vector<std::string_view> names = words(rawPath, ".");
        if (names.size() < 2) continue;
        ComponentRef target = owner_->findWindow(blankTrim(names[0]));
        for (std::size_t i = 1; target && i + 1 < names.size(); ++i)
            target = owner_->findInside(target, blankTrim(names[i]));
        const std::string property(blankTrim(names.back()));
        // Only texts: these paths name captions, hints and titles.
        if (target && owner_->kind(target, property) == PropertyKind::Text)
            owner_->setText(target, property, value);
    }
}

std::optional<std::string> TLanguage::FindMessage(const std::string& key) const {
    const Profile file(file_);
    if (!file.hasKey(kMessages, key)) return std::nullopt;
    return file.readString(kMessages, key, "");
}

std::unordered_map<std::string, std::string> TLanguage::Messages() const {
    std::unordered_map<std::string, std::string> out;
    for (auto& [key, value] : Profile(file_).readSection(kMessages))
        out.emplace(asciiUpper(key), std::move(value));
    return out;
}

std::string TLanguage::Locale() const {
    return std::string(blankTrim(Profile(file_).readString(kLanguage, "Locale", "")));
}

std::vector<std::string> TLanguage::splitItems(const std::string& value) const {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (std::size_t at = value.find(separator_); at != std::string::npos;
         at = value.find(separator_, from)) {
        items.emplace_back(blankTrim(std::string_view(value).substr(from, at - from)));
        from = at + separator_.size();
    }
    const std::string_view last = blankTrim(std::string_view(value).substr(from));
    if (!last.empty()) items.emplace_back(last);
    return items;
}

std::string TLanguage::MessageText(const std::string& key) const {
    return Profile(file_).readString(kMessages, key, key);
}

}  // namespace mirel
