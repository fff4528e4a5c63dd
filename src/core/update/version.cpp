/*
 * Parses version strings into numeric parts plus pre-release text, and orders two versions. parse
 * strips a leading "v", drops build metadata after "+" and splits the pre-release off at the first
 * "-". compare orders the numbers and then the pre-release. isNewer joins the two and answers
 * false for text that does not parse.
 */
#include "core/update/version.h"

#include <algorithm>
#include <charconv>

namespace kh::update {

namespace {

bool isDigits(std::string_view text) {
    // An empty part fails, so "1..2" and "1." are rejected.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pre-release fields: numbers compare as numbers and sort before words; more fields is newer.
int comparePreRelease(std::string_view a, std::string_view b) {
    // An empty pre-release is a release, which sorts after any pre-release: comparing "1.0.0" with
    // "1.0.0-beta" gives 1.
    if (a.empty() || b.empty())
        return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    while (true) {
        const auto da = a.find('.'), db = b.find('.');
        const std::string_view fa = a.substr(0, da), fb = b.substr(0, db);
        const bool na = isDigits(fa), nb = isDigits(fb);
        int order = 0;
        if (na && nb)
            order = fa.size() != fb.size() ? (fa.size() < fb.size() ? -1 : 1) : fa.compare(fb);
        else if (na != nb)
            order = na ? -1 : 1;
        else
            order = fa.compare(fb);
        if (order)
            return order < 0 ? -1 : 1;
        // When one side runs out of fields and all fields so far are equal, the shorter sorts
        // first: "beta" comes before "beta.1".
        if (da == std::string_view::npos || db == std::string_view::npos)
            return da == db ? 0 : (da == std::string_view::npos ? -1 : 1);
        a.remove_prefix(da + 1);
        b.remove_prefix(db + 1);
    }
}

} // namespace

std::optional<Version> Version::parse(std::string_view text) {
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix(1);
    if (const auto plus = text.find('+'); plus != std::string_view::npos)
        text = text.substr(0, plus);
    Version version;
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        version.preRelease = std::string(text.substr(dash + 1));
        if (version.preRelease.empty())
            return std::nullopt;
        text = text.substr(0, dash);
    }
    while (true) {
        const auto dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // At most 18 digits fit in unsigned long long, so from_chars cannot overflow once the
        // digit check has passed.
        if (!isDigits(part) || part.size() > 18)
            return std::nullopt;
        unsigned long long value = 0;
        std::from_chars(part.data(), part.data() + part.size(), value);
        version.numbers.push_back(value);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return version;
}

int compare(const Version& a, const Version& b) {
    const std::size_t n = std::max(a.numbers.size(), b.numbers.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Missing parts count as 0, so "1.2" equals "1.2.0".
        const auto x = i < a.numbers.size() ? a.numbers[i] : 0;
        const auto y = i < b.numbers.size() ? b.numbers[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return comparePreRelease(a.preRelease, b.preRelease);
}

bool isNewer(std::string_view candidate, std::string_view current) {
    const auto a = Version::parse(candidate);
    const auto b = Version::parse(current);
    return a && b && compare(*a, *b) > 0;
}

} // namespace kh::update
