#pragma once
// The window's library (mirel-window.so, see modules.h): the entry main() looks up
// when a run opens the window or serves the bus. Its arguments are runProgram's.
namespace mirel {

using WindowEntry = int (*)(int* argc, char** argv, int mode, const char* programFolder,
                            const char* executable, int layout, int fromClipboard, int reloadBus);
inline constexpr const char* kWindowSymbol = "mirel_run_window";

// -regserver that wrote the activation file: the bus is told to read it again (Qt's
// bus, so this lives in the same library); the entry says itself when the bus would not.
using BusReloadEntry = void (*)(int* argc, char** argv);
inline constexpr const char* kBusReloadSymbol = "mirel_reload_bus";

}  // namespace mirel
