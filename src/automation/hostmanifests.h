#pragma once
// The browsers' native-messaging host manifests, which let our extension (and no other)
// start mirel-native-host.
#include <string>
#include <vector>

namespace mirel {

inline constexpr const char* kNativeHostName = "mirel.native_host";

// The manifest for one browser with the host's path filled in.
std::string firefoxHostManifest(const std::string& hostExecutable);
std::string chromiumHostManifest(const std::string& hostExecutable);

// Writes each manifest that is missing under `home` (Firefox, Chromium, Google
// Chrome); an existing one is never touched, like the context-menu keys. Returns the
// paths written. Throws Error "Cannot create file ..." on the first one that cannot
// be written.
std::vector<std::string> writeNativeHostManifests(const std::string& hostExecutable,
                                                  const std::string& home);

// Removes our manifests (those that name mirel.native_host) from the per-user folders
// under `home`; other files stay. Returns the paths removed. Throws Error "Cannot
// remove file ..." on the first one that cannot be removed.
std::vector<std::string> removeNativeHostManifests(const std::string& home);

}  // namespace mirel
