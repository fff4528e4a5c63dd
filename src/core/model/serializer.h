// Writes the library document as the text stored in library.db: two-space indentation, one
// key or element per line, non-ASCII as is, keys in record order, undefined values left out.
#pragma once

#include "core/model/json_access.h"

#include <functional>
#include <string>
#include <string_view>

namespace kh::model {

std::string serialize(const Json& document);

// The same text handed to `pieces` in order, a piece of about a megabyte at a time, so that the
// whole text is never held at once.
void serialize(const Json& document, const std::function<void(std::string_view)>& pieces);

} // namespace kh::model
