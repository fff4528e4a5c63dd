// The library registry: registry.json in the settings folder names the active library folder.
#pragma once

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

// Replaces the registry atomically.
Status writeRegistry(const Registry& registry);

// Makes `folder` the active library, with its location label.
Status registerLibrary(const std::string& folder);

// Writes the registry with both values null.
Status forgetActiveLibrary();

} // namespace kh::library
