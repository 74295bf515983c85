#pragma once
// The window's library (mirel-window.so, see modules.h): the entry main() looks up
// when a run opens the window or serves the bus. Its arguments are runProgram's.
namespace mirel {

using WindowEntry = int (*)(int* argc, char** argv, int mode, const char* programFolder,
                            const char* executable, int layout, int fromClipboard);
inline constexpr const char* kWindowSymbol = "mirel_run_window";

}  // namespace mirel
