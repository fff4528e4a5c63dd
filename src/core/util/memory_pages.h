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

// Large (2 MiB) pages while a big piece of work fills much memory at once, such as a library
// being read: each page fault then brings in 512 pages' worth, and in a virtual machine faults
// are what loading a big library mostly waited on. Outside such work the allocator's range is
// kept off them: Linux fills out, long after, every 2 MiB page the process has touched any part
// of (khugepaged), which made a big library's window grow by 15-20 MB in its first minute
// without doing anything.
//
// The program's allocator names its range once as it starts, with large pages on until the
// first piece of work ends. While at least one `LargePages` lives, the range uses them.
void setLargePageRange(void* begin, std::size_t size);

class LargePages {
public:
    LargePages();
    ~LargePages();
    LargePages(const LargePages&) = delete;
    LargePages& operator=(const LargePages&) = delete;
};

} // namespace kh::util
