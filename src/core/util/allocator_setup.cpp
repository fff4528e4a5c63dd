// Compiled into every program that links the core (not into the core library itself), where
// mimalloc replaces the system allocator. A library document is a few hundred megabytes of small
// heap nodes: on 2 MiB pages the first touch of its memory costs one page fault in 512 and a walk
// over it misses the TLB far less, which was most of the time a big library took to load and to
// read. The reserved range (address space; only what is used becomes resident) serves the large
// blocks too, which otherwise go back to the system when freed and fault in afresh each time the
// chart or an export is built; memory freed stays in place for a second before it goes back,
// so a block freed and asked for again at once is not faulted in afresh either. The range is
// mapped here rather than by the allocator so that large pages can be turned off for it once a
// library has loaded (see util::LargePages).
#include "core/util/memory_pages.h"

#include <mimalloc.h>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kReservedBytes = std::size_t(1) << 30;
constexpr std::size_t kAlignment = std::size_t(1) << 25; // the allocator's segment size

bool reserve() {
#if defined(__linux__)
    void* mapped = ::mmap(nullptr, kReservedBytes + kAlignment, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    const auto at = (reinterpret_cast<std::uintptr_t>(mapped) + kAlignment - 1) / kAlignment * kAlignment;
    void* start = reinterpret_cast<void*>(at);
    const std::size_t before = at - reinterpret_cast<std::uintptr_t>(mapped);
    if (before > 0)
        ::munmap(mapped, before);
    if (kAlignment > before)
        ::munmap(reinterpret_cast<char*>(start) + kReservedBytes, kAlignment - before);
    ::madvise(start, kReservedBytes, MADV_HUGEPAGE);
    if (!mi_manage_os_memory(start, kReservedBytes, true, true, true, -1)) {
        ::munmap(start, kReservedBytes);
        return false;
    }
    kh::util::setLargePageRange(start, kReservedBytes);
    return true;
#else
    return mi_reserve_os_memory(kReservedBytes, true, true) == 0;
#endif
}

const bool kConfigured = [] {
    mi_option_enable(mi_option_large_os_pages);
    mi_option_set(mi_option_decommit_delay, 1000);
    return reserve();
}();

} // namespace
