// Where the active library lives: create_library, move_library and rename_library, and the copy
// that moves a library to another volume.
#pragma once

#include "core/library/command_table.h"
#include "core/util/result.h"

#include <optional>
#include <string>

namespace kh::library {

// Copies `source` to `target` (made with missing parents) in directory order: folders, and links
// to folders, recursively; everything else as a file with its contents. Stops at the first
// failure with the system's text, leaving the partial copy. Progress counts file bytes.
// Every file is flushed, and every folder once filled; the top-level marker is copied last.
Status copyFolderTree(const std::string& source, const std::string& target, const ProgressSink& progress = {},
                      const util::DiskSteps& steps = util::systemDisk());

// The parent folder a new library goes into: `given` when it is not blank, taken exactly as
// received; otherwise the Documents folder.
Result<std::string> parentFolderOrDocuments(const std::optional<std::string>& given);

// True when both name the same place, compared component by component.
bool samePath(const std::string& a, const std::string& b);

void bindLibraryPlacementCommands(CommandTable& table, const SharedDiskSteps& steps);

} // namespace kh::library
