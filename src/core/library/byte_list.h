// Bytes as a bytes argument of a command (a list of numbers 0-255), as write_binary takes them.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace kh::library {

nlohmann::ordered_json byteList(std::string_view bytes);

} // namespace kh::library
