#include "core/library/commands.h"

#include "core/library/library_archive.h"
#include "core/library/library_core.h"
#include "core/library/library_placement.h"
#include "core/library/owner_auth_commands.h"

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable() {
    auto table = std::make_shared<CommandTable>();
    // Each subsystem binds its own commands here.
    bindLibraryCoreCommands(*table);
    bindLibraryArchiveCommands(*table);
    bindLibraryPlacementCommands(*table);
    bindOwnerAuthCommands(*table);
    return table;
}

} // namespace kh::library
