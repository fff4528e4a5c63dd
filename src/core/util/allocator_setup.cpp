// Compiled into every program that links the core (not into the core library itself), where
// mimalloc replaces the system allocator. A library document is a few hundred megabytes of small
// heap nodes: on 2 MiB pages the first touch of its memory costs one page fault in 512 and a walk
// over it misses the TLB far less, which is most of the time a big library takes to load and to
// read.
#include <mimalloc.h>

namespace {

const bool kLargePages = [] {
    mi_option_enable(mi_option_large_os_pages);
    return true;
}();

} // namespace
