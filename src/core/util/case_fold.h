// Letter-case folding of Unicode text, for comparing names without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace kh::util {

// The full Unicode case folding of UTF-8 text ("Letters", "LETTERS" and "letters" fold alike).
std::string foldCase(std::string_view text);

} // namespace kh::util
