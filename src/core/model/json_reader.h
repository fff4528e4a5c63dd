// A fast strict JSON reader that builds the document directly as a `Json` value. Loading a big
// library spends most of its time here; the general-purpose parser is several times slower.
#pragma once

#include "core/model/json_access.h"

#include <optional>
#include <string_view>

namespace kh::model {

// Loading refuses documents nested deeper than this, which no document of this schema comes near.
inline constexpr std::size_t kMaxDocumentDepth = 512;

// Parses one JSON text (RFC 8259; a leading UTF-8 byte-order mark is skipped). Answers nothing
// for text that is not valid JSON or UTF-8, or that nests arrays and objects deeper than
// `maxDepth`. Duplicate keys keep their first position and their last value.
std::optional<Json> readJson(std::string_view text, std::size_t maxDepth);

// The same for a text that is not needed afterwards (a library document as read from disk): the
// pages already read are given back to the system while reading goes on, so the text and the
// document it becomes are not held whole at the same time.
std::optional<Json> readJsonOnce(std::string text, std::size_t maxDepth);
std::optional<Json> readJsonOnce(JsonString text, std::size_t maxDepth);

} // namespace kh::model
