#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "automation/hostmanifests.h"
#include "automation/registration.h"
#include "platform/error.h"
#include "platform/stores/registry.h"
#include "support/testutil.h"

namespace mirel {
namespace {

TEST(ActivationFile, ExecIsQuotedAsDesktopEntriesQuoteAnArgument) {
    const struct {
        std::string exe;
        std::string exec;
    } cases[] = {
        {"/opt/mirel/bin/mirel", "/opt/mirel/bin/mirel"},
        {"/home/u/my links/mirel", "\"/home/u/my links/mirel\""},
        // Quoting puts a backslash before $ ` " and \; the file's string escape doubles
        // every backslash.
        {"/a/$HOME/`x`/mirel", R"("/a/\\$HOME/\\`x\\`/mirel")"},
        {"/a/\"q\"\\b/mirel", R"("/a/\\"q\\"\\\\b/mirel")"},
        {"/a/it's/mirel", "\"/a/it's/mirel\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activationFileText(c.exe),
                  "[D-BUS Service]\nName=mirel.MirelApp\nExec=" + c.exec + " -Embedding\n")
            << c.exe;
}

TEST(ActivationFile, APathThatCannotBeOneLineIsRefused) {
    EXPECT_THROW(activationFileText("/a/b\nExec=/bin/evil"), Error);
    EXPECT_THROW(activationFileText("/a/b\rc"), Error);
}

TEST(LocalServer, QuotedOnlyWithASpace) {
    EXPECT_EQ(localServerValue("/opt/mirel"), "/opt/mirel");
    EXPECT_EQ(localServerValue("/my dir/mirel"), "\"/my dir/mirel\"");
}

// Each start and -regserver, in both layouts: the portable copy writes the per-user
// activation file; the installed program never does, and its -regserver takes away
// what a portable copy put in front of the package's system-wide files.
TEST(Registration, ThePortableCopyRegistersPerUserAndTheInstalledOneClearsThat) {
    struct Case {
        StartMode mode;
        Layout layout;
        bool activationFile;  // afterwards
        bool manifests;       // ours, afterwards
    };
    const Case cases[] = {
        {StartMode::Normal, Layout::Portable, true, true},
        {StartMode::Register, Layout::Portable, true, true},
        {StartMode::Normal, Layout::Installed, true, true},  // left as it was
        {StartMode::Automation, Layout::Installed, true, true},
        {StartMode::Register, Layout::Installed, false, false},
        {StartMode::Unregister, Layout::Installed, false, true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;  // XDG_DATA_HOME and XDG_CONFIG_HOME inside it
        const char* home = std::getenv("HOME");
        const std::string savedHome = home ? home : "";
        setenv("HOME", (dir / "home").c_str(), 1);
        const std::string exe = "/copy/mirel";
        RegistryStore store(dir / "registry.reg");
        // What a portable copy wrote earlier, and a manifest of another program.
        registerServer(store, "/old/copy/mirel");
        writeNativeHostManifests("/old/copy/mirel-native-host", dir / "home");
        test::writeBytes(dir / "home/.mozilla/native-messaging-hosts/other.json", "{}");
        const std::string before = test::readBytes(activationFilePath());

        std::string error;
        const auto status = updateRegistration(c.mode, store, exe, &error, c.layout);
        EXPECT_EQ(error, "");
        const bool ends = c.mode == StartMode::Register || c.mode == StartMode::Unregister;
        EXPECT_EQ(status.has_value(), ends);
        EXPECT_EQ(test::exists(activationFilePath()), c.activationFile);
        if (c.activationFile) {
            EXPECT_EQ(test::readBytes(activationFilePath()),
                      c.layout == Layout::Portable ? activationFileText(exe) : before);
        }
        EXPECT_EQ(test::exists(dir / "home/.config/chromium/NativeMessagingHosts/"
                                     "mirel.native_host.json"),
                  c.manifests);
        EXPECT_TRUE(test::exists(dir / "home/.mozilla/native-messaging-hosts/other.json"));
        // The keys are written in every mode but unregister.
        EXPECT_EQ(store.openKey(Hive::ClassesRoot, "mirel.MirelApp"),
                  c.mode != StartMode::Unregister);
        setenv("HOME", savedHome.c_str(), 1);
    }
}

// Every start registers again; a start of the same copy finds it all in place and
// writes nothing (no file is replaced, so none gets a new inode).
TEST(Registration, AStartOfTheSameCopyWritesNothing) {
    test::TempDir dir;
    RegistryStore store(dir / "registry.reg");
    registerServer(store, "/copy/mirel");
    auto inode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto service = inode(activationFilePath()), keys = inode(store.path());
    ASSERT_NE(service, 0u);
    registerServer(store, "/copy/mirel");
    EXPECT_EQ(inode(activationFilePath()), service);
    EXPECT_EQ(inode(store.path()), keys);
    // A copy elsewhere changes both.
    registerServer(store, "/other/mirel");
    EXPECT_NE(inode(activationFilePath()), service);
    EXPECT_NE(test::readBytes(store.path()).find("/other/mirel"), std::string::npos);
}

TEST(HostManifests, OnlyOursAreRemoved) {
    test::TempDir home;
    const auto written = writeNativeHostManifests("/a/host", home.path());
    ASSERT_EQ(written.size(), 3u);
    // A file of that name that is none of ours stays.
    test::writeBytes(written[1], "{\"name\": \"someone.else\"}");
    EXPECT_EQ(removeNativeHostManifests(home.path()),
              (std::vector<std::string>{written[0], written[2]}));
    EXPECT_FALSE(test::exists(written[0]));
    EXPECT_TRUE(test::exists(written[1]));
    EXPECT_TRUE(removeNativeHostManifests(home.path()).empty());
}

}  // namespace
}  // namespace mirel
