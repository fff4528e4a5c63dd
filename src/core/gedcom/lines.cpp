// Line shape: LEVEL blank+ [@XREF@] blank* [TAG] blank* VALUE.
#include "core/gedcom/lines.h"

#include <climits>

namespace kh::gedcom {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Length of the white-space character that starts at s[i] (0 when there is none).
std::size_t spaceAt(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) {
        return static_cast<unsigned char>(s[k]);
    };
    const unsigned char c = b(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return 1;
    if (c < 0x80)
        return 0;
    const std::size_t left = s.size() - i;
    if (c == 0xC2 && left >= 2 && (b(i + 1) == 0xA0 || b(i + 1) == 0x85))
        return 2; // no-break space, next line
    if (left < 3)
        return 0;
    const unsigned c1 = b(i + 1), c2 = b(i + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80)
        return 3; // ogham space mark
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3; // en quad .. hair space, line and paragraph separators, narrow no-break space
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F)
        return 3; // medium mathematical space
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80)
        return 3; // ideographic space
    if (c == 0xEF && c1 == 0xBB && c2 == 0xBF)
        return 3; // zero-width no-break space (byte-order mark)
    return 0;
}

// Length of the white-space character that ends just before s[end] (0 when there is none).
std::size_t spaceBefore(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        const std::size_t at = end - len;
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (len > 1 && (c & 0xC0) == 0x80)
            continue; // still inside the sequence
        return spaceAt(s, at) == len ? len : 0;
    }
    return 0;
}

} // namespace

std::string_view trimText(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const std::size_t len = spaceAt(text, begin);
        if (len == 0 || begin + len > end)
            break;
        begin += len;
    }
    while (end > begin) {
        const std::size_t len = spaceBefore(text, end);
        if (len == 0 || end - len < begin)
            break;
        end -= len;
    }
    return text.substr(begin, end - begin);
}

void appendValue(std::string& out, std::string_view value) {
    for (std::size_t at; (at = value.find("@@")) != std::string_view::npos;) {
        out.append(value.substr(0, at + 1));
        value.remove_prefix(at + 2);
    }
    out.append(value);
}

std::optional<Line> readLine(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    long level = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        if (level < INT_MAX / 10)
            level = level * 10 + (s[i] - '0');
        ++i;
    }
    if (i == 0 || i >= n || !isBlank(s[i]))
        return std::nullopt;
    while (i < n && isBlank(s[i]))
        ++i;

    Line line;
    line.level = static_cast<int>(level);
    if (i < n && s[i] == '@') {
        std::size_t close = i + 1;
        while (close < n && s[close] != '@')
            ++close;
        if (close < n && close > i + 1) {
            line.xref = s.substr(i, close + 1 - i);
            i = close + 1;
            while (i < n && isBlank(s[i]))
                ++i;
        }
    }
    const std::size_t tagStart = i;
    while (i < n && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z') ||
                     (s[i] >= '0' && s[i] <= '9') || s[i] == '_'))
        ++i;
    line.tag = s.substr(tagStart, i - tagStart);
    line.value = trimText(s.substr(i));
    return line;
}

} // namespace kh::gedcom
