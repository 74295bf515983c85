#pragma once
// The window's tools for finding links and keeping them healthy: the search, the link
// check and the duplicates, each a command group of its own, made together.
#include <memory>

namespace mirel {

class Desktop;
class DuplicateCommands;
class LinkCheckCommands;
class LinkViews;
struct MainWidgets;
class Prompter;
class SearchCommands;
class TLanguage;
class WindowSettings;

class FindTools {
public:
    FindTools(LinkViews& views, TLanguage& language, Prompter& prompter, Desktop& desktop,
              WindowSettings& settings, const MainWidgets& widgets);
    ~FindTools();

    SearchCommands& search() { return *search_; }
    LinkCheckCommands& check() { return *check_; }
    DuplicateCommands& duplicates() { return *duplicates_; }
    // Runs their commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

private:
    std::unique_ptr<SearchCommands> search_;
    std::unique_ptr<LinkCheckCommands> check_;
    std::unique_ptr<DuplicateCommands> duplicates_;
};

}  // namespace mirel
