// Profile files: any bytes read; a write keeps the file readable and the value it
// wrote is what a read then gives.
#include "catalogue/settings.h"
#include "fuzzutil.h"
#include "platform/error.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "mirel.ini";
    const std::string_view bytes = fuzz::asView(data, size);
    fuzz::putFile(path, bytes);
    Settings settings(path);
    (void)settings.readMain();
    (void)settings.readCodePage();
    (void)settings.readHeadLines();
    (void)settings.readColWidth2(500, settings.readColWidth1(500));
    (void)settings.profile().readSection("Main");

    (void)settings.get(setting::LinkCheckTimeout);
    const std::string before = settings.profile().readString("Meta", "Item1", "-");
    settings.set(setting::Title, "fuzz value");
    if (bytes.find('\0') == std::string_view::npos) {
        FUZZ_CHECK(settings.get(setting::Title) == "fuzz value");
        // Another section's key keeps its value.
        FUZZ_CHECK(settings.profile().readString("Meta", "Item1", "-") == before);
    }
    return 0;
}
