// Compiled into every program that links the core (not into the core library itself), where
// mimalloc replaces the system allocator. A library document is a few hundred megabytes of small
// heap nodes: on 2 MiB pages the first touch of its memory costs one page fault in 512 and a walk
// over it misses the TLB far less, which was most of the time a big library took to load and to
// read. The reserved range (address space; only what is used becomes resident) serves the large
// blocks too, which otherwise go back to the system when freed and fault in afresh each time the
// chart or an export is built; memory freed stays in place for a second before it goes back,
// so a block freed and asked for again at once is not faulted in afresh either.
#include <mimalloc.h>

namespace {

constexpr std::size_t kReservedBytes = std::size_t(1) << 30;

const bool kConfigured = [] {
    mi_option_enable(mi_option_large_os_pages);
    mi_option_set(mi_option_decommit_delay, 1000);
    return mi_reserve_os_memory(kReservedBytes, true, true) == 0;
}();

} // namespace
