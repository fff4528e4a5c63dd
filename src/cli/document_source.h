// The library document a subcommand works on: a file given on the command line, or the active
// library's document.
#pragma once

#include "core/util/result.h"

#include "core/util/json.h"

#include <optional>
#include <string>

namespace kh::cli {

// A whole number of 0 or more, as --max-gen takes it; nothing for any other text.
std::optional<int> wholeNumber(const std::string& text);

// An empty path reads the active library; a library with nothing stored yet is an empty object.
Result<kh::Json> loadDocument(const std::string& path);

} // namespace kh::cli
