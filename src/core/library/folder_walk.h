// Counting files below a folder, for the health report and the recycle bin summary.
#pragma once

#include <cstdint>
#include <string>

namespace kh::library {

struct FileTally {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};

// Every regular file at any depth (a link to a file counts; linked folders are not entered).
// A missing or unreadable folder counts as empty; a size that cannot be read adds 0.
FileTally tallyFiles(const std::string& folder);

} // namespace kh::library
