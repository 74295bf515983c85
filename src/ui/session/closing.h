#pragma once
// The window's close: the question before it and the steps that write everything back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCloseEvent;
class QString;
class QTableView;
class QWidget;

namespace mirel {

class LinkViews;
class PageCommands;
class Prompter;
class WindowPlacement;
struct ExchangeDialogState;
class WindowSettings;

class WindowClose {
public:
    WindowClose(QWidget& window, WindowSettings& settings, ExchangeDialogState& dialogs,
                LinkViews& views, PageCommands& page, const WindowPlacement& placement,
                Prompter& prompter);

    // Accepts or ignores the close event.
    void closeEvent(QCloseEvent* e);
    // Asked before the close steps (clients still served); false keeps the window.
    void setCloseQuestion(std::function<bool()> question) { question_ = std::move(question); }

    // The close steps without a question, for the end of the session (a signal, the
    // session manager): the catalogue, the settings, the style sheet, the column widths
    // and the placement are written as Exit writes them, and nothing is released. A
    // catalogue with changes that cannot be written to its file goes to a rescue file
    // beside it. Returns what went wrong, one message each; empty when all was saved.
    std::vector<std::string> saveWithoutQuestions();

private:
    // The selected section, for the next start.
    void saveSelectedSection();
    // The close steps; false keeps the window open (nothing is released then). A
    // catalogue that cannot be written can be saved elsewhere or left unsaved.
    bool FormClose();

    QWidget& window_;
    WindowSettings& settings_;
    ExchangeDialogState& dialogs_;
    LinkViews& views_;
    PageCommands& page_;
    const WindowPlacement& placement_;
    Prompter& prompter_;
    std::function<bool()> question_;
    // The rescue file last written at the end of a session, and of which catalogue.
    std::string rescuedTo_;
    std::uint64_t rescuedRevision_ = 0;
};

}  // namespace mirel
