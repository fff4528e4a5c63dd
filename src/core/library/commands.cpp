#include "core/library/commands.h"

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable() {
    auto table = std::make_shared<CommandTable>();
    // Each subsystem binds its own commands here.
    return table;
}

} // namespace kh::library
