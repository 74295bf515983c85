#pragma once
#include <functional>
#include <memory>
#include <string>

namespace mirel {

class Desktop;
class Prompter;
class RegistryStore;
class TForm1;

// Creates the main window and readies its dialogs and About box, each made when first
// opened. `writeHostManifests` runs during the main window's creation.
std::unique_ptr<TForm1> createWindows(const std::string& programFolder, Prompter& prompter,
                                      Desktop& desktop, RegistryStore& registry,
                                      std::function<void()> writeHostManifests = {});

}  // namespace mirel
