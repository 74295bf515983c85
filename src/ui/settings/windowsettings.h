#pragma once
// The window's settings file, open from each show to the close. WindowStartUp opens it
// and reads the head lines; WindowClose writes its last values and closes it. The
// commands read and write single values through it while it is open.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/settings.h"

namespace mirel {

class WindowSettings {
public:
    explicit WindowSettings(std::string path) : path_(std::move(path)) {}

    // The file anew; the head lines wait for the code page it names.
    Settings& open() {
        headLines_.clear();
        file_ = std::make_unique<Settings>(path_);
        return *file_;
    }
    void readHeadLines(const std::string& codePage) { headLines_ = file_->readHeadLines(codePage); }
    void close() {
        file_.reset();
        headLines_.clear();
    }

    // Null before the window was first shown and after the close.
    Settings* file() const { return file_.get(); }
    // One key of the open file; its default while none is open.
    std::string get(const TextSetting& key) const {
        return file_ ? file_->get(key) : std::string(key.fallback);
    }
    int get(const IntegerSetting& key) const { return file_ ? file_->get(key) : key.fallback; }
    bool get(const FlagSetting& key) const { return file_ ? file_->get(key) : key.fallback; }
    // The lines written into every page's head.
    const std::vector<std::string>& headLines() const { return headLines_; }

private:
    std::string path_;
    std::unique_ptr<Settings> file_;
    std::vector<std::string> headLines_;
};

}  // namespace mirel
