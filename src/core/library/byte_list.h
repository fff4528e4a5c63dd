// Bytes as a bytes argument of a command, as write_binary takes them: one binary value (commands
// given JSON text take the same bytes as a list of numbers 0-255).
#pragma once

#include "core/util/json.h"

#include <string_view>

namespace kh::library {

kh::Json byteList(std::string_view bytes);

} // namespace kh::library
