#include "core/library/commands.h"

#include "core/library/library_core.h"

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable() {
    auto table = std::make_shared<CommandTable>();
    // Each subsystem binds its own commands here.
    bindLibraryCoreCommands(*table);
    return table;
}

} // namespace kh::library
