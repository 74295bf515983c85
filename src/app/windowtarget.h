#pragma once
// The main window as the automation server sees it. Errors go back to the caller on
// the bus, not to the window's error box.
#include "automation/automationtarget.h"

namespace mirel {

class TForm1;

class WindowTarget : public AutomationTarget {
public:
    explicit WindowTarget(TForm1& form) : form_(form) {}

    void restoreAndRaise() override;
    bool addLink(const std::string& address, const std::string& title,
                 const std::string& description) override;
    int delLink(const std::string& address) override;
    void start() override;
    bool isBusy() const override;
    void bringBlockingToFront() override;
    void abandonCall() override;

private:
    TForm1& form_;
};

}  // namespace mirel
