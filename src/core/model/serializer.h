// Writes the library document as the text stored in library.db: two-space indentation, one
// key or element per line, non-ASCII as is, keys in record order, undefined values left out.
#pragma once

#include "core/model/json_access.h"

#include <string>

namespace kh::model {

std::string serialize(const Json& document);

// Deepest nesting of arrays and objects in JSON text (strings are skipped). Loading refuses
// text nested deeper than kMaxDocumentDepth, which no document of this schema comes near.
std::size_t nestingDepth(std::string_view text);
inline constexpr std::size_t kMaxDocumentDepth = 512;

} // namespace kh::model
