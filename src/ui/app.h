#pragma once
#include <memory>
#include <string>

namespace mirel {

class Desktop;
class Prompter;
class RegistryStore;
class TForm1;

// Creates the program's windows in their order: the main window, then the dialogs.
std::unique_ptr<TForm1> createWindows(const std::string& programFolder, Prompter& prompter,
                                      Desktop& desktop, RegistryStore& registry);

// Creates the application object and the windows, shows the main window and runs
// the message loop; returns the loop's exit status.
int runWindow(int& argc, char** argv, const std::string& programFolder);

}  // namespace mirel
