#pragma once
// The window's close: the question before it and the steps that write everything back.
#include <functional>
#include <string>

class QCloseEvent;
class QString;
class QTableView;
class QWidget;

namespace mirel {

class LinkViews;
class PageCommands;
class Prompter;
class WindowPlacement;
struct WindowSession;

class WindowClose {
public:
    WindowClose(QWidget& window, WindowSession& session, LinkViews& views, PageCommands& page,
                const WindowPlacement& placement, Prompter& prompter);

    // Accepts or ignores the close event.
    void closeEvent(QCloseEvent* e);
    // Asked before the close steps (clients still served); false keeps the window.
    void setCloseQuestion(std::function<bool()> question) { question_ = std::move(question); }

private:
    void FormCloseQuery();
    // The close steps; false keeps the window open (nothing is released then). A
    // catalogue that cannot be written can be saved elsewhere or left unsaved.
    bool FormClose();
    void ApplicationMinimize();

    QWidget& window_;
    WindowSession& session_;
    LinkViews& views_;
    PageCommands& page_;
    const WindowPlacement& placement_;
    Prompter& prompter_;
    std::function<bool()> question_;
};

}  // namespace mirel
