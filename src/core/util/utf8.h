// UTF-8 repair: text read from files and paths from the file system may hold bytes that are not
// UTF-8; these become U+FFFD so the text can travel as JSON.
#pragma once

#include "core/util/result.h"

#include <string>
#include <string_view>

namespace kh::util {

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// Length of the valid UTF-8 sequence starting at bytes[i] (1 for ASCII), or 0 when it is not valid
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t i);

// Appends a code point as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Reads a whole file as UTF-8, replacing invalid bytes. Fails with the system's message.
Result<std::string> readTextFileLossy(const std::string& path);

// The system's description of an error number followed by " (os error N)".
std::string osError(int errorNumber);

} // namespace kh::util
