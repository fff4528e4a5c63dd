// Builds the command table with every subsystem's handlers bound.
#pragma once

#include "core/library/command_table.h"

#include <memory>

namespace kh::library {

std::shared_ptr<CommandTable> makeCommandTable();

} // namespace kh::library
