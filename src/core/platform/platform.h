// What the library core asks of the operating system: where the user's folders are, what to call
// the place a library lives, how to show a path, and how much room is left. One implementation
// per platform (platform_linux.cpp, platform_mac.mm); the shared parts live in platform.cpp.
#pragma once

#include "core/util/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kh::platform {

// The application identifier, which names the settings folder, and the earlier application's.
inline constexpr const char* kAppId = KH_APP_ID;
inline constexpr const char* kPreviousAppId = KH_PREVIOUS_APP_ID;

// The home folder: HOME when set and not empty, else the user database entry. The failure is a
// reason, to be put after the caller's own sentence.
Result<std::string> homeFolder();

// The per-user folder holding this application's settings (not created here).
// Linux: $XDG_DATA_HOME (default ~/.local/share)/<app id>; macOS: ~/Library/Application Support/<app id>.
Result<std::string> settingsFolder();

// The folder beside settingsFolder() named by the previous application identifier.
Result<std::string> previousSettingsFolder();

// ~/Documents.
Result<std::string> documentsFolder();

// The name of the external volume a path lies on ("/Volumes/<name>/..." and, on Linux,
// "/media/<user>/<name>/..." and "/run/media/<user>/<name>/..."), or nothing.
std::optional<std::string> externalVolumeName(const std::string& path);

// A short text saying where a library lives: its volume's name, else the last path component,
// else the whole path.
std::string locationLabel(const std::string& path);

// Starts the desktop's opener with `path` as its one argument and does not wait for it.
// Fails with the system's error text when the opener cannot be started.
Status openWithSystem(const std::string& path);

// Free space available to the user on the volume holding `path`, in bytes.
std::optional<std::uint64_t> freeBytes(const std::string& path);

} // namespace kh::platform
