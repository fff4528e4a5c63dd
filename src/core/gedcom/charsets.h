// The 8-bit character sets real GEDCOM files are written in, as tables to Unicode.
#pragma once

#include "core/util/utf8.h"

#include <string>
#include <string_view>

namespace kh::gedcom {

// A single-byte code page: bytes below 0x80 are ASCII; each upper byte maps to one code point
// (0xFFFD where the code page defines none).
struct CodePage {
    char32_t upper[128];
};

const CodePage& windows1252();
const CodePage& cp437();
const CodePage& macRoman();

// Decodes bytes of a single-byte code page to UTF-8.
std::string decodeCodePage(std::string_view bytes, const CodePage& page);

// Decodes a file declared as Mac Roman. Some Mac programs write most lines in Windows-1252 all the
// same: a line that reads as letters in Windows-1252 but implausibly in Mac Roman (a mark such as
// "¸" or "‰" inside a word, a capital after a lower-case letter) is decoded as Windows-1252.
std::string decodeMacRomanMixed(std::string_view bytes);

// Decodes ANSEL (ANSI Z39.47 with the GEDCOM additions) to UTF-8. ANSEL writes combining marks
// before their base letter; they are moved after it and composed where Unicode has one character.
std::string decodeAnsel(std::string_view bytes);

// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
using util::appendUtf8;

} // namespace kh::gedcom
