// Writes the library document as the text stored in library.db: two-space indentation, one
// key or element per line, non-ASCII as is, keys in record order, undefined values left out.
#pragma once

#include "core/model/json_access.h"

#include <string>

namespace kh::model {

std::string serialize(const Json& document);

} // namespace kh::model
