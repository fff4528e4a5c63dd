// Escaping and number forms for the SVG the exports write.
#include "core/draw/svg_text.h"

#include <cmath>
#include <cstdio>

namespace kh::draw {

// Copies the text byte by byte and swaps each special character for its entity. When `apostrophe`
// is false, ' falls through to the default branch and is copied as is.
std::string escapeXml(std::string_view text, bool apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (apostrophe) {
                out += "&#39;";
                break;
            }
            [[fallthrough]];
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Rounds to hundredths first. Whole results print with %.0f; others use %.2f with trailing zeros
// dropped, so 2.5 becomes "2.50" and then "2.5", and 3.14159 becomes "3.14".
std::string num(double value) {
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buffer[40];
    if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string out = buffer;
    while (out.back() == '0')
        out.pop_back();
    return out;
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

// Counts every byte except continuation bytes, so each code point counts once whatever its encoded
// length.
std::size_t charCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        n += !isContinuation(c);
    return n;
}

// Stops at the lead byte of character n (counted from 0), so the cut never splits a multi-byte
// character: for "héllo" and n = 2 it stops at byte 3 and returns "hé". Shorter text comes back
// whole.
std::string firstChars(std::string_view text, std::size_t n) {
    std::size_t at = 0, seen = 0;
    while (at < text.size()) {
        if (!isContinuation(text[at]) && seen++ == n)
            break;
        ++at;
    }
    return std::string(text.substr(0, at));
}

// The kept n - 1 characters plus the ellipsis make the result exactly n characters long.
std::string cutTo(std::string_view text, std::size_t n) {
    if (charCount(text) <= n)
        return std::string(text);
    return firstChars(text, n - 1) + "\u2026";
}

} // namespace kh::draw
