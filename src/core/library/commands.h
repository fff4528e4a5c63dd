// Builds the command table with every subsystem's handlers bound.
#pragma once

#include "core/library/command_table.h"

#include <memory>

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable();

// The same table with every disk step of the writing commands passed through `steps`.
std::shared_ptr<CommandTable> makeCommandTable(SharedDiskSteps steps);

} // namespace kh::library
