// ASCII text helpers for relation labels: case folding, trimming, substring and word tests.
#pragma once

#include <string>
#include <string_view>

namespace kh::family {

std::string lowerAscii(std::string_view text);
std::string_view trimBlanks(std::string_view text);
bool contains(std::string_view haystack, std::string_view needle);
// How often `needle` occurs, counting non-overlapping occurrences.
int countOf(std::string_view haystack, std::string_view needle);
// Whether `word` occurs in `text` with no letter directly before or after it.
bool containsWord(std::string_view text, std::string_view word);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

} // namespace kh::family
