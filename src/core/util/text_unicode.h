// Unicode-aware text operations (letters and digits of any script, case folding, composition and
// locale collation). The one place in the core where QtCore does the Unicode work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kh::util {

// The text lower-cased by Unicode rules.
std::string lowerCase(std::string_view utf8);

// Lower-cases the text and splits it at every run of characters that are neither letters nor
// digits (any script); empty pieces are dropped.
std::vector<std::string> lowerWords(std::string_view utf8);

// Canonical composition (NFC): a base letter followed by combining marks becomes one character
// where Unicode has one.
std::string composeCanonical(std::string_view utf8);

// Compares two texts in the user's locale order: negative, zero or positive.
int localeCompare(std::string_view a, std::string_view b);

// The rank of every text in the user's locale order (0 for the first; texts that collate equal
// share a rank). Sort keys are made once per text, so ranking many texts stays fast.
std::vector<std::size_t> localeRanks(const std::vector<std::string>& texts);

} // namespace kh::util
