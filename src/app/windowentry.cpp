#include "app/windowentry.h"

#include <string>

#include "app/program.h"

extern "C" __attribute__((visibility("default"))) int mirel_run_window(
    int* argc, char** argv, int mode, const char* programFolder, const char* executable, int layout,
    int fromClipboard) {
    return mirel::runProgram(*argc, argv, static_cast<mirel::StartMode>(mode), programFolder,
                             executable, static_cast<mirel::Layout>(layout), fromClipboard != 0);
}
