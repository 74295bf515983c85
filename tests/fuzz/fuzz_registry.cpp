// The registry store: any bytes are read or refused with the store's error; a store
// that was read takes a write, and what it wrote reads back.
#include "fuzzutil.h"
#include "platform/error.h"
#include "platform/stores/registry.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "registry.reg";
    fuzz::putFile(path, fuzz::asView(data, size));
    RegistryStore reg(path);
    try {
        (void)reg.openKey(Hive::CurrentUser, "Software");
        (void)reg.readString(Hive::ClassesRoot, "mirel.MirelApp\\Clsid", "");
    } catch (const Error&) {
        return 0;  // damaged: refused, and the file is left alone
    }
    try {
        (void)reg.readDword(Hive::CurrentUser, "Software", "x");
    } catch (const Error&) {  // a value of the other type
    }
    reg.writeString(Hive::CurrentUser, "Software\\Fuzz", "Name", "value \"q\" \\");
    FUZZ_CHECK(reg.readString(Hive::CurrentUser, "software\\fuzz", "name") == "value \"q\" \\");
    reg.writeDword(Hive::ClassesRoot, "A\\B", "", 42);
    FUZZ_CHECK(reg.readDword(Hive::ClassesRoot, "a\\b", "") == 42u);
    FUZZ_CHECK(reg.deleteKey(Hive::CurrentUser, "Software\\Fuzz"));
    FUZZ_CHECK(!reg.openKey(Hive::CurrentUser, "Software\\Fuzz"));
    return 0;
}
