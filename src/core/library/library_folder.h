// What makes a folder a library: its six sub-folders and its marker file Library.hearth, plus the
// folder-name rules shared by create, import and rename.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kh::library {

inline constexpr const char* kMarkerFile = "Library.hearth";
inline constexpr const char* kDocumentFile = "library.db";
inline constexpr const char* kDocumentTempFile = ".library.db.tmp";
inline constexpr const char* kOldDocumentFile = "data.json";
inline constexpr const char* kDefaultLibraryName = "My Kinhaven Profile";
inline constexpr std::array<const char*, 6> kSubfolders = {"Photos",      "Documents", "Thumbnails",
                                                           "Recycle Bin", "Backups",   "Exports"};

struct MarkerRecord {
    std::string app = "kinhaven";
    std::uint32_t version = 1;
    std::string name;
    std::uint64_t createdAt = 0;
};

// The marker record as stored: pretty-printed, two-space indent, no line break at the end.
std::string serializeMarker(const MarkerRecord& marker);

// The marker record of a library folder, or nothing when the file cannot be read or parsed or
// lacks one of its four keys.
std::optional<MarkerRecord> readMarker(const std::string& folder);

// Writes a fresh marker record with `name` and the current time (replaced atomically).
Status writeMarker(const std::string& folder, const std::string& name,
                   const util::DiskSteps& steps = util::systemDisk());

// The marker test: the metadata of Library.hearth can be read.
bool hasMarker(const std::string& folder);

// Creates the six sub-folders in order; the first failure stops with the system's error text.
Status ensureSubfolders(const std::string& folder);

// Makes a folder a library. An existing library keeps its marker and library.db. The marker is
// written last, so a folder that holds one is whole.
Status initialiseLibrary(const std::string& folder, const std::string& name,
                         const util::DiskSteps& steps = util::systemDisk());

// `text` without Unicode white space at either end.
std::string trimWhiteSpace(std::string_view text);

// Replaces / \ : * ? " < > | by spaces, trims white space; nothing left → "My Kinhaven Profile".
std::string cleanFolderName(const std::string& name);

// The first of "<clean name>", "<clean name> 2" … "<clean name> 199" that does not exist in parent.
Result<std::string> freeFolderName(const std::string& parent, const std::string& baseName);

// Seconds since 1970 now, 0 when the clock is set earlier.
std::uint64_t secondsNow();

} // namespace kh::library
