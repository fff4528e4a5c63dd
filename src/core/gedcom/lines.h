// GEDCOM lines: splitting text at any line end and reading the shape of one line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kh::gedcom {

// One line read by its shape: level, optional cross-reference identifier (with its at-signs),
// optional tag (as written; callers upper-case it) and the trimmed rest of the line.
struct Line {
    int level = 0;
    std::string_view xref;
    std::string_view tag;
    std::string_view value;
};

// The text without leading and trailing white space (ASCII blanks and the Unicode space
// characters, in UTF-8).
std::string_view trimText(std::string_view text);

// Appends a line value as text: a doubled at-sign ("@@") is one literal "@".
void appendValue(std::string& out, std::string_view value);

// Reads one line that has already been trimmed; nothing when it has no level followed by a blank.
std::optional<Line> readLine(std::string_view trimmed);

// Calls f(line) for every line of the text, split at CR LF, CR, LF or NEL (U+0085 in UTF-8).
// Lines are passed untrimmed and may be empty. An f that answers a bool stops the walk by
// answering false.
template <class F> void forEachLine(std::string_view text, F&& f) {
    const auto more = [&f](std::string_view line) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, std::string_view>, bool>)
            return f(line);
        else
            return f(line), true;
    };
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            if (!more(text.substr(start, i - start)))
                return;
            start = ++i;
        } else if (c == '\r') {
            if (!more(text.substr(start, i - start)))
                return;
            i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else if (c == '\xC2' && i + 1 < n && text[i + 1] == '\x85') {
            if (!more(text.substr(start, i - start)))
                return;
            i += 2;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        more(text.substr(start));
}

} // namespace kh::gedcom
