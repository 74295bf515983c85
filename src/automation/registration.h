#pragma once
// The server's registration: the class keys in the registry store and the bus's
// activation file, which lets the bus start the program for a client.
#include <optional>
#include <string>

#include "automation/busnames.h"
#include "automation/startmode.h"

namespace mirel {

class RegistryStore;

inline constexpr const char* kClassId = "{ECE5F7A2-8665-11D4-88E1-DC278E21565E}";
inline constexpr const char* kLibraryId = "{ECE5F7A0-8665-11D4-88E1-DC278E21565E}";
inline constexpr const char* kClassDescription = "MirelAppObject";

// $XDG_DATA_HOME/dbus-1/services/mirel.MirelApp.service (~/.local/share when
// XDG_DATA_HOME is unset, empty or relative).
std::string activationFilePath();

// The activation file's text: the executable, quoted as desktop entries quote an
// argument, with -Embedding. Throws Error for a path that cannot be written on one
// line (a line break or a control character in it).
std::string activationFileText(const std::string& executable);

// The executable's path as LocalServer32 holds it: in double quotes when it holds a
// space.
std::string localServerValue(const std::string& executable);

// Where the program runs from. A portable copy (a build folder, a copied folder) writes
// the per-user activation file at every start and the browsers' host manifests when
// missing. The installed program leaves both to the package's system-wide files, which
// `apt purge` removes again; its -regserver removes the per-user ones, so that the
// system-wide files (the installed program) answer the browser again.
enum class Layout { Portable, Installed };

// Writes every key, in order, and (with `activationFile`) the activation file, where
// the type library was registered. Any failure throws "Error creating system registry
// entry". True when the activation file was written anew (it was missing or named
// another executable): the bus reads it only after ReloadConfig (busreload.h).
bool registerServer(RegistryStore& store, const std::string& executable,
                    bool activationFile = true);
// Removes the activation file and then the keys, in order; missing ones are skipped.
void unregisterServer(RegistryStore& store);

// The registration step of every start: registers (or, in unregister mode,
// unregisters). Returns the exit status when the program ends here (register and
// unregister modes, or a failure, whose message goes to `error`), nothing when it goes
// on. `activationWritten` says whether the activation file was written anew.
std::optional<int> updateRegistration(StartMode mode, RegistryStore& store,
                                      const std::string& executable, std::string* error,
                                      Layout layout = Layout::Portable,
                                      bool* activationWritten = nullptr);

}  // namespace mirel
