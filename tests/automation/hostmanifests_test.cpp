/*
 * Checks the JSON manifests that let a browser extension start the native host: their content for
 * Firefox and for Chromium browsers, and how they are written below a home folder. Writing fills
 * gaps only and reports the paths it created, so a second call leaves existing files alone.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "automation/hostmanifests.h"
#include "support/testutil.h"

namespace mirel {
namespace {

// A parse error is reported with the text but does not stop the test; the object is then empty and
// the comparisons that follow fail as well.
QJsonObject parse(const std::string& text) {
    QJsonParseError err{};
    QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << text;
    return d.object();
}

TEST(HostManifests, EachAllowsOnlyOurExtensionAndNamesTheHost) {
    // The quotes and the backslash would break the JSON or change the path if they were not
    // escaped.
    const std::string host = "/opt/my \"links\"\\bin/mirel-native-host";
    QJsonObject ff = parse(firefoxHostManifest(host));
    EXPECT_EQ(ff["name"].toString(), "mirel.native_host");
    EXPECT_EQ(ff["type"].toString(), "stdio");
    EXPECT_EQ(ff["path"].toString().toStdString(), host);
    EXPECT_EQ(ff["allowed_extensions"].toArray(), QJsonArray{"tabrook@mirel.example.org"});
    QJsonObject ch = parse(chromiumHostManifest(host));
    EXPECT_EQ(ch["path"].toString().toStdString(), host);
    EXPECT_EQ(ch["allowed_origins"].toArray(),
              QJsonArray{"chrome-extension://fjkicnfokkhoignjdaflebkhngcdfbki/"});
}

TEST(HostManifests, WrittenWhenMissingNeverUpdated) {
    test::TempDir home;
    const std::string ff = home / ".mozilla/native-messaging-hosts/mirel.native_host.json";
    const std::string cr = home / ".config/chromium/NativeMessagingHosts/mirel.native_host.json";
    const std::string gc =
        home / ".config/google-chrome/NativeMessagingHosts/mirel.native_host.json";
    EXPECT_EQ(writeNativeHostManifests("/a/host", home.path()),
              (std::vector<std::string>{ff, cr, gc}));
    EXPECT_EQ(test::readBytes(gc), chromiumHostManifest("/a/host"));
    test::writeBytes(cr, "the user's own");
    // The host path differs this time, yet nothing is rewritten: neither the edited file nor the
    // two that still name /a/host.
    EXPECT_TRUE(writeNativeHostManifests("/moved/host", home.path()).empty());
    EXPECT_EQ(test::readBytes(cr), "the user's own");
    EXPECT_EQ(test::readBytes(ff), firefoxHostManifest("/a/host"));
}

}  // namespace
}  // namespace mirel
