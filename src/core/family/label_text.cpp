// ASCII text helpers for relation labels. Labels are English words, so ASCII folding is enough.
#include "core/family/label_text.h"

namespace kh::family {

namespace {
// These are the six characters the C locale counts as whitespace, tested without consulting any
// locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char lower(char c) {
    // Only A to Z change, and every other byte, including the bytes of UTF-8 sequences, passes
    // through unchanged.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

// The result is a view into the caller's text and stays valid only as long as that text does.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

int countOf(std::string_view haystack, std::string_view needle) {
    if (needle.empty())
        return 0;
    int count = 0;
    // The search resumes after each whole match, so "aaaa" holds "aa" twice, not three times.
    for (size_t at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

bool containsWord(std::string_view text, std::string_view word) {
    if (word.empty())
        return false;
    // The search steps one character past each hit, so a later hit still counts after an earlier
    // one is refused: in "grandfather father", "father" at 5 follows 'd' and fails, while the one
    // at 12 follows a space and matches.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        bool startOk = at == 0 || !isLetter(text[at - 1]);
        size_t end = at + word.size();
        // Digits and punctuation count as boundaries, so "father2" still contains the word.
        bool endOk = end == text.size() || !isLetter(text[end]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test comes first, so substr is never asked for more than the text holds.
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

} // namespace kh::family
