// Atomic, durable replacement of the application's own state files (library.db, registry.json,
// Library.hearth): a crash or an unplugged drive leaves either the old file or the new one whole.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include <string>
#include <string_view>

namespace kh::util {

// Writes `bytes` to a temporary file in the target's folder, flushes it to the disk, renames it
// over `path` and flushes the folder. `tempName` is the temporary file's name inside that folder;
// empty means "." + the target's name + ".tmp". Fails with the system's error text; on failure
// the target still holds its previous content. Each step passes `steps`.
Status replaceFileAtomically(const std::string& path, std::string_view bytes,
                             const std::string& tempName = {}, const DiskSteps& steps = systemDisk());
// The same with the bytes made while they are written (a text unpacked piece by piece, say).
Status replaceFileAtomically(const std::string& path, const BytesSource& bytes,
                             const std::string& tempName = {}, const DiskSteps& steps = systemDisk());

} // namespace kh::util
