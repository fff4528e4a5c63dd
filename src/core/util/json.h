// The JSON value of the library document, of command arguments and of their answers: objects
// keep their keys in the order they came (unknown keys survive a round trip), and texts are
// `JsonString`s, which hold a document's many short texts without a second block.
#pragma once

#include "core/util/json_string.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kh {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, JsonString>;

} // namespace kh
