// The library's recycle bin: removed files wait in "Recycle Bin" under a name stamped with the
// second of removal ("<seconds>__<name>") until they are purged by age or the bin is emptied.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kh::library {

inline constexpr const char* kRecycleBinFolder = "Recycle Bin";

// Moves `path` into the bin of `library` when it is a regular file inside the library and not
// already in the bin; otherwise does nothing. `now` is seconds since 1970. Across volumes the file
// is copied under a hidden name, flushed and renamed into the bin before the original goes.
// Answers the file's path in the bin, or nothing when the file was left where it is.
Result<std::optional<std::string>> recycleFile(const std::string& library, const std::string& path,
                                               std::uint64_t now,
                                               const util::DiskSteps& steps = util::systemDisk());

// Moves a file the bin holds (`binPath`, as recycleFile answered it) back to `path` inside the
// library, never over an existing file. Fails with a message the user can read.
Status restoreRecycledFile(const std::string& library, const std::string& binPath, const std::string& path,
                           const util::DiskSteps& steps = util::systemDisk());
inline constexpr const char* kNotInBinMessage = "That file is no longer in the Recycle Bin.";

// The stamp at the front of a bin entry's name: the text before the first "__" (or the whole name)
// read as an unsigned decimal with an optional "+"; nothing when it is not one.
std::optional<std::uint64_t> recycledStamp(const std::string& name);

// The newest stamp that is old enough to purge: now − maxAgeDays days, or 0 when that overflows
// or lies before 1970.
std::uint64_t purgeCutoff(std::uint64_t now, std::uint64_t maxAgeDays);

// Deletes the files directly in the bin whose stamp is at or before the cutoff; answers how many.
Result<std::uint64_t> purgeRecycleBin(const std::string& library, std::uint64_t maxAgeDays,
                                      std::uint64_t now);

} // namespace kh::library
