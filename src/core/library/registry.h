// The library registry: registry.json in the settings folder names the active library folder.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include <optional>
#include <string>

namespace kh::library {

struct Registry {
    std::optional<std::string> activeLibrary;
    std::optional<std::string> label;
};

// The registry file as stored: pretty-printed, two-space indent, no line break at the end.
std::string serializeRegistry(const Registry& registry);

// Finds and creates the settings folder, adopts the previous application's registry when this
// one has none, and answers the path of registry.json.
Result<std::string> registryPath();

// A missing, unreadable or malformed registry reads as empty.
Registry readRegistry();

// Replaces the registry atomically and durably.
Status writeRegistry(const Registry& registry, const util::DiskSteps& steps = util::systemDisk());

// Makes `folder` the active library, with its location label.
Status registerLibrary(const std::string& folder, const util::DiskSteps& steps = util::systemDisk());

// Writes the registry with both values null.
Status forgetActiveLibrary(const util::DiskSteps& steps = util::systemDisk());

} // namespace kh::library
