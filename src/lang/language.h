#pragma once
// The translation component: on request it reads a value for each of its property
// paths ("Form1.btNew1.Hint") from the language file and sets that property of the
// named component of its window. Language files are INI-style *.lng files with the
// sections "Translations" (property path = text) and "Messages" (key = text); they
// are only ever read, anew for every pass and every message lookup.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/components.h"

namespace mirel {

class TLanguage {
public:
    using Notify = std::function<void(TLanguage& sender)>;
    // May change `value` before it is set.
    using TranslateEvent =
        std::function<void(TLanguage& sender, ComponentRef target, const std::string& property,
                           const std::string& oldValue, std::string& value)>;

    // `owner`: the window whose components the paths name; none translates nothing
    // but message lookups still work.
    explicit TLanguage(ComponentHost* owner = nullptr) : owner_(owner) {}
    void setOwner(ComponentHost* owner) { owner_ = owner; }

    const std::string& LanguageFile() const { return file_; }
    const std::string& languageFile() const { return file_; }
    // The same text again does nothing; otherwise a pass follows when AutoTranslate is on.
    void setLanguageFile(const std::string& path);

    const std::vector<std::string>& Properties() const { return properties_; }
    void setProperties(std::vector<std::string> paths) { properties_ = std::move(paths); }

    const std::string& Separator() const { return separator_; }
    // A value that is blank after trimming becomes ","; any other is kept as given.
    void setSeparator(const std::string& separator);

    bool AutoTranslate() const { return autoTranslate_; }
    void setAutoTranslate(bool on) { autoTranslate_ = on; }

    Notify OnBeforeTranslation;
    Notify OnAfterTranslation;
    TranslateEvent OnTranslate;

    // One pass over Properties. An integer property given a value that is no integer
    // ends the pass with Error "'<value>' is not a valid integer value": the paths
    // before it stay translated and OnAfterTranslation is not called.
    void Translate();
    // Resolves one path and sets its property from `value` ("~" becomes a tab);
    // an empty value, an unknown component or property changes nothing.
    void TranslateItem(const std::string& path, const std::string& value);
    // The "Messages" value for the key; the key itself when there is none.
    std::string MessageText(const std::string& key) const;

    // The texts beyond Properties, in the section "Controls" of the same file: each key
    // is a path whose first name is a window of the program and whose every later name
    // is a component inside the one before ("frNewRazdel.sohoLabel1.Caption"). Like
    // Translate, a missing or empty value leaves the text as it is.
    const std::vector<std::string>& ControlPaths() const { return controlPaths_; }
    void setControlPaths(std::vector<std::string> paths) { controlPaths_ = std::move(paths); }
    // `window` given: only the paths that start at that window (one made after the pass).
    void TranslateControls(std::string_view window = {});
    // The "Messages" value for the key; none when the file has no such key.
    std::optional<std::string> FindMessage(const std::string& key) const;
    // Every "Messages" value, the file read once; keys in upper case.
    std::unordered_map<std::string, std::string> Messages() const;
    // The locale of the file's language ("ru"), [Language] Locale; empty when not given.
    std::string Locale() const;

    // The items a list-of-strings property gets from `value`.
    std::vector<std::string> splitItems(const std::string& value) const;

private:
    ComponentHost* owner_;
    std::string file_;
    std::vector<std::string> properties_;
    std::vector<std::string> controlPaths_;
    std::string separator_ = ",";
    bool autoTranslate_ = false;
};

// The property paths of the main window, in the order they are translated.
const std::vector<std::string>& mainWindowPaths();
// The paths of the section "Controls": every other text of the window, its dialogs
// and its tray.
const std::vector<std::string>& controlPaths();

}  // namespace mirel
