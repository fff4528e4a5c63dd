#include "core/util/memory_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The flags the system keeps for the mapping that holds `p` ("hg": large pages asked for, "nh":
// refused), or "" when not found.
std::string flagsOfMappingAt(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

bool has(const std::string& flags, const char* flag) {
    return flags.find(std::string(" ") + flag) != std::string::npos;
}

} // namespace

// Large pages are on while any piece of work asks for them and off once the last one is done,
// for the allocator's own range.
TEST(LargePages, OnWhileWorkAsksAndOffWhenTheLastIsDone) {
    const std::unique_ptr<char[]> block(new char[64 << 20]);
    {
        const kh::util::LargePages loading;
        if (!has(flagsOfMappingAt(block.get()), "hg"))
            GTEST_SKIP() << "the allocator has no range of its own in this build";
        { const kh::util::LargePages another; }
        EXPECT_TRUE(has(flagsOfMappingAt(block.get()), "hg")) << "one piece of work is still going";
    }
    const std::string flags = flagsOfMappingAt(block.get());
    EXPECT_TRUE(has(flags, "nh")) << flags;
    EXPECT_FALSE(has(flags, "hg")) << flags;
}
