// Binds the owner authentication commands.
#pragma once

#include "core/library/command_table.h"

namespace kh::library {

void bindOwnerAuthCommands(CommandTable& table);

} // namespace kh::library
