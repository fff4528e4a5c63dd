// Library archives: one ZIP file holding a whole library folder, written for export and backup,
// previewed and unpacked into a new library folder on import.
#pragma once

#include "core/library/command_table.h"
#include "core/util/result.h"

#include <string>

namespace kh::library {

inline constexpr const char* kNoRootMessage = "That ZIP doesn't look like a Kinhaven library or backup — "
                                              "no data.json or Library.hearth was found inside.";

// Writes every file and folder below `folder` (the top-level Backups and Recycle Bin left out,
// links to folders not followed) to the archive at `dest`. Progress counts file bytes.
// The archive is written in a hidden folder beside `dest`, flushed and renamed over it, so a
// failure or a crash never leaves a partial archive at `dest` or spoils the file it replaces.
Status writeLibraryArchive(const std::string& folder, const std::string& dest,
                           const ProgressSink& progress = {},
                           const util::DiskSteps& steps = util::systemDisk());

// {"name", "people"} read from the first data.json of the archive.
Result<Json> peekLibraryArchive(const std::string& zipPath);

// Unpacks every safely named entry into the new folder `dest` (which must not exist yet) and
// answers the library root inside it; every file and folder is flushed. Without a root the
// folder is removed again. Progress counts uncompressed bytes.
Result<std::string> unpackLibraryArchive(const std::string& zipPath, const std::string& dest,
                                         const ProgressSink& progress = {},
                                         const util::DiskSteps& steps = util::systemDisk());

// The library root inside an unpacked archive: `folder` itself, else its first direct
// sub-folder holding Library.hearth or else data.json.
std::optional<std::string> findLibraryRoot(const std::string& folder);

void bindLibraryArchiveCommands(CommandTable& table, const SharedDiskSteps& steps);

} // namespace kh::library
