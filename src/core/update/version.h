// Release version numbers compared as numbers, part by part: 0.5.10 is newer than 0.5.9, and a
// pre-release (1.0.0-beta.2) comes before its release (1.0.0).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::update {

struct Version {
    std::vector<unsigned long long> numbers; // 0.5.10 → {0, 5, 10}
    std::string preRelease;                  // the text after "-", empty for a release

    // "1.2", "v1.2.3", "1.2.3-beta.1" (build metadata after "+" is ignored); nothing otherwise.
    static std::optional<Version> parse(std::string_view text);
};

// Negative, zero or positive as `a` is older than, the same as or newer than `b`.
int compare(const Version& a, const Version& b);

// Whether `candidate` is a newer release than `current`; false when either is not a version.
bool isNewer(std::string_view candidate, std::string_view current);

} // namespace kh::update
