#pragma once
// The command boundary of the window: a command's error goes to the error box.
#include <exception>

namespace mirel {

class Prompter;

// Shows the error's message in the Prompter's error box.
void showError(Prompter& prompter, std::exception_ptr error);

// Runs a command body; an error goes to the error box. False when it failed.
template <class F>
bool guarded(Prompter& prompter, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        showError(prompter, std::current_exception());
        return false;
    }
}

}  // namespace mirel
