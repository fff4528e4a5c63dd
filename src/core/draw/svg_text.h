// Small writers for SVG text: XML escaping, numbers with a fixed short form, and text lengths in
// characters, shared by the tree drawing and the wall-print poster.
#pragma once

#include <string>
#include <string_view>

namespace kh::draw {

// Escapes &, <, > and ", and ' too unless `apostrophe` is false.
std::string escapeXml(std::string_view text, bool apostrophe = true);

// A number as SVG reads it: whole numbers without a point, others with at most two decimals.
std::string num(double value);

// Length in characters (code points) of UTF-8 text.
std::size_t charCount(std::string_view text);

// The first `n` characters of `text`.
std::string firstChars(std::string_view text, std::size_t n);

// Text cut "to n": unchanged up to n characters, else its first n - 1 characters and "…".
std::string cutTo(std::string_view text, std::size_t n);

} // namespace kh::draw
