#include "core/library/commands.h"

#include "core/library/library_archive.h"
#include "core/library/library_core.h"
#include "core/library/library_placement.h"
#include "core/library/owner_auth_commands.h"

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable() {
    // The system's gate lives as long as the program; the pointer owns nothing.
    return makeCommandTable(SharedDiskSteps(&util::systemDisk(), [](const util::DiskSteps*) {}));
}

std::shared_ptr<CommandTable> makeCommandTable(SharedDiskSteps steps) {
    auto table = std::make_shared<CommandTable>();
    // Each subsystem binds its own commands here.
    bindLibraryCoreCommands(*table, steps);
    bindLibraryArchiveCommands(*table, steps);
    bindLibraryPlacementCommands(*table, steps);
    bindOwnerAuthCommands(*table);
    return table;
}

} // namespace kh::library
