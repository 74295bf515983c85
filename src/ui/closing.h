#pragma once
// The window's close: the question before it and the steps that write everything back.
#include <string>

class QCloseEvent;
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

private:
    void FormCloseQuery();
    // Throws; nothing is released when a step fails.
    void FormClose();
    void ApplicationMinimize();

    QWidget& window_;
    WindowSession& session_;
    LinkViews& views_;
    PageCommands& page_;
    const WindowPlacement& placement_;
    Prompter& prompter_;
};

}  // namespace mirel
