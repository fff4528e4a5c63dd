/*
 * Hands page ranges back to the system and keeps large-page advice on one registered range while
 * any LargePages object lives, counting holders under a lock. On builds that are not Linux, the
 * calls only keep the bookkeeping.
 */
#include "core/util/memory_pages.h"

#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kh::util {

void releasePages(char* begin, char* end) {
#if defined(__linux__)
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Rounds begin up and end down to page bounds, so only whole pages inside the range are
    // dropped: with 4096-byte pages, 100..9000 releases 4096..8192.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (end <= begin || last <= first)
        return;
    // Private anonymous memory: the pages are freed now and come back zero-filled if touched.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

namespace {

std::mutex largePagesLock;
void* rangeBegin = nullptr;
std::size_t rangeSize = 0;
int largePageUsers = 0;

void adviseRange([[maybe_unused]] bool large) {
#if defined(__linux__)
    if (rangeBegin)
        ::madvise(rangeBegin, rangeSize, large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#endif
}

} // namespace

void setLargePageRange(void* begin, std::size_t size) {
    const std::lock_guard<std::mutex> hold(largePagesLock);
    // Setting the range does not advise it. Advice is applied only when the holder count next goes
    // from 0 to 1 or from 1 to 0.
    rangeBegin = begin;
    rangeSize = size;
}

LargePages::LargePages() {
    const std::lock_guard<std::mutex> hold(largePagesLock);
    // The first holder turns advice on and the last turns it off. The lock keeps the count and the
    // madvise call together.
    if (largePageUsers++ == 0)
        adviseRange(true);
}

LargePages::~LargePages() {
    const std::lock_guard<std::mutex> hold(largePagesLock);
    if (--largePageUsers == 0)
        adviseRange(false);
}

} // namespace kh::util
