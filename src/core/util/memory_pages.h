// Handing memory back to the system before the block it belongs to is freed.
#pragma once

#include <cstddef>

namespace kh::util {

// Gives the whole pages inside [begin, end) back to the system at once; their bytes read as
// zero afterwards. The partial pages at either edge are kept, so the range may be any part of a
// block from the allocator. For a big text read once and then dropped, such as a library
// document being parsed: the pages already read stop counting against the process at once
// instead of when the whole text is freed. Does nothing where the system cannot do it.
void releasePages(char* begin, char* end);

} // namespace kh::util
