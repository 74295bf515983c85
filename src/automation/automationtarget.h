#pragma once
// What the server calls on the main window. Strings are code-page bytes; a failure is
// a mirel::Error. A call may open a modal dialog or box and return when it is closed.
#include <string>

namespace mirel {

class AutomationTarget {
public:
    virtual ~AutomationTarget() = default;
    // Show the window restored and bring it to the front.
    virtual void restoreAndRaise() = 0;
    // The user picks a section for the link; the catalogue file is written. False when
    // the user cancelled and nothing was added.
    virtual bool addLink(const std::string& address, const std::string& title,
                         const std::string& description) = 0;
    // Every occurrence the user confirms is deleted; when any was, page and catalogue
    // are written.
    // Returns how many were deleted.
    virtual int delLink(const std::string& address) = 0;
    // Write the page (the Start command).
    virtual void start() = 0;
    // A dialog or box of the window's own is open: a call waits until it is closed,
    // instead of opening its dialog on top of it.
    virtual bool isBusy() const { return false; }
    // A call has to wait: the dialog or box it waits for comes to the front, so the
    // user sees what holds it up.
    virtual void bringBlockingToFront() {}
    // The client of the running call has left the bus (it gave up waiting, and told
    // its user so): the call's dialog or box closes as cancelled, so nothing is added
    // or deleted that its sender believes was not.
    virtual void abandonCall() {}
};

}  // namespace mirel
