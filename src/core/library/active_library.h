// Resolving the active library on every command: the registry, the marker test, and adoption of
// the earlier `Hearthway` folder in Documents that older versions used without a registry.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include "core/util/json.h"
#include <optional>
#include <string>

namespace kh::library {

inline constexpr const char* kUnreachableMessage =
    "Your library can't be reached right now. Please reconnect the drive it's stored on.";
inline constexpr const char* kNoLibraryMessage = "No library is currently open.";

// Where the active library stands: none registered, registered but its marker is gone, or usable.
struct ActiveLibrary {
    enum class State { None, Missing, Ok };
    State state = State::None;
    std::string path;
    std::optional<std::string> label; // the registry's label, for a missing library
};

// Reads the registry and tests the marker; with nothing registered, adopts the earlier library
// folder when there is one and registers it (a failure to register is ignored).
ActiveLibrary findActiveLibrary();

// The non-creating resolution: the usable library folder, or nothing.
std::optional<std::string> resolveLibrary();

// The creating resolution: the usable library folder; with nothing registered the default library
// "My Kinhaven Profile" is made in Documents and registered.
Result<std::string> resolveOrCreateLibrary(const util::DiskSteps& steps = util::systemDisk());

// The earlier library folder made usable, or nothing when there is none to adopt.
std::optional<std::string> adoptEarlierLibrary();

// {"state": "ok", "path", "label", "name"} for a library folder.
kh::Json okStatusOf(const std::string& folder);

} // namespace kh::library
