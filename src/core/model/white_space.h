// White space as the document's texts count it: ASCII blanks, no-break space, the Unicode space
// separators, line and paragraph separators and the byte-order mark (what trimmed() removes).
#pragma once

#include <cstddef>
#include <string_view>

namespace kh::model {

// Length in bytes of the white-space character that starts `text`, 0 when it starts with
// something else.
std::size_t whiteSpaceAt(std::string_view text);

} // namespace kh::model
