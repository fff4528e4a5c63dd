// Code page tables (upper halves) and the ANSEL decoder.
#include "core/gedcom/charsets.h"

#include "core/util/text_unicode.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace kh::gedcom {

namespace {

constexpr char32_t X = 0xFFFD; // undefined in the code page

} // namespace

const CodePage& windows1252() {
    static const CodePage page = [] {
        CodePage p{};
        const char32_t c1[32] = {0x20AC, X,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, X,      0x017D, X,
                                 X,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, X,      0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            p.upper[i] = c1[i];
        for (int i = 32; i < 128; ++i)
            p.upper[i] = static_cast<char32_t>(0x80 + i); // Latin-1 above 0x9F
        return p;
    }();
    return page;
}

const CodePage& cp437() {
    static const CodePage page = {{
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
        0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
        0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
        0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    }};
    return page;
}

const CodePage& macRoman() {
    static const CodePage page = {{
        0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
        0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
        0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
        0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
        0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
        0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
        0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
        0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
        0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
        0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
        0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
    }};
    return page;
}

namespace {

void appendCodePage(std::string& out, std::string_view bytes, const CodePage& page) {
    for (unsigned char c : bytes) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            appendUtf8(out, page.upper[c - 0x80]);
    }
}

} // namespace

std::string decodeCodePage(std::string_view bytes, const CodePage& page) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    appendCodePage(out, bytes, page);
    return out;
}

namespace {

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters of Windows-1252's upper half: the Latin-1 letters and Š š Œ œ Ž ž Ÿ.
bool isWindowsLetter(char32_t c) {
    return (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || c == 0x160 || c == 0x161 || c == 0x152 ||
           c == 0x153 || c == 0x17D || c == 0x17E || c == 0x178;
}

bool isWindowsLower(char32_t c) {
    return (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == 0x161 || c == 0x153 || c == 0x17E;
}

bool isLatinCapital(char32_t c) {
    return (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x152 || c == 0x178;
}

// Mac Roman characters that do not stand against a letter in real text, but are what Windows-1252
// letters become when read as Mac Roman: ä ‰, ö ˆ, ü ¸, ß ﬂ, á ·, à ‡, ú ˙, ù ˘, û ˚, ø ¯, Ä ƒ,
// Å ≈, Ö ÷, ý ˝, þ ˛, ÿ ˇ.
bool isStrayMark(char32_t c) {
    static constexpr char32_t kMarks[] = {0x2030, 0x02C6, 0x00B8, 0xFB02, 0x00B7, 0x2021, 0x02D9, 0x02D8,
                                          0x02DA, 0x00AF, 0x0192, 0x2248, 0x00F7, 0x02DD, 0x02DB, 0x02C7};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// Whether one line (no line end) of a Mac Roman file is really Windows-1252.
bool readsAsWindows1252(std::string_view line) {
    const auto& mac = macRoman();
    const auto& win = windows1252();
    const auto at = [&](std::size_t i) {
        return static_cast<unsigned char>(line[i]);
    };
    // Every upper byte of such a line is a Windows-1252 letter, so any upper byte counts as one.
    const auto letterAt = [&](std::size_t i) {
        return i < line.size() && (isAsciiLetter(at(i)) || at(i) >= 0x80);
    };
    bool implausible = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = at(i);
        if (c < 0x80)
            continue;
        if (!isWindowsLetter(win.upper[c - 0x80]))
            return false;
        const char32_t asMac = mac.upper[c - 0x80];
        const bool afterLetter = i > 0 && letterAt(i - 1);
        const bool afterLower = i > 0 && ((at(i - 1) >= 'a' && at(i - 1) <= 'z') ||
                                          (at(i - 1) >= 0x80 && isWindowsLower(win.upper[at(i - 1) - 0x80])));
        if ((isStrayMark(asMac) && (afterLetter || letterAt(i + 1))) || (isLatinCapital(asMac) && afterLower))
            implausible = true;
    }
    return implausible;
}

// ANSEL spacing characters 0xA0..0xDF (0 = undefined). 0xBE/0xBF/0xCD-0xCF are GEDCOM's own
// additions; 0xC7 and 0xC8 the later MARC ones (eszett, euro).
constexpr char32_t kAnselSpacing[64] = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, // A0
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,      // A8
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, // B0
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0, // B8
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, // C0
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF, // C8
    0,      0,      0,      0,      0,      0,      0,      0,      // D0
    0,      0,      0,      0,      0,      0,      0,      0,      // D8
};

// ANSEL combining marks 0xE0..0xFE.
constexpr char32_t kAnselCombining[32] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, // E0
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, // E8
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, // F0
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313, 0,      // F8
};

} // namespace

std::string decodeAnsel(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::vector<char32_t> pending; // marks waiting for their base character
    bool anyMark = false;
    const auto flushMarks = [&] {
        for (char32_t m : pending)
            appendUtf8(out, m);
        pending.clear();
    };
    for (unsigned char c : bytes) {
        if (c >= 0xE0 && kAnselCombining[c - 0xE0] != 0) {
            pending.push_back(kAnselCombining[c - 0xE0]);
            anyMark = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // A mark with no base on its line stays on that line rather than joining the next.
            flushMarks();
            out += static_cast<char>(c);
            continue;
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c >= 0xA0 && c < 0xE0 && kAnselSpacing[c - 0xA0] != 0)
            appendUtf8(out, kAnselSpacing[c - 0xA0]);
        else
            appendUtf8(out, 0xFFFD);
        flushMarks();
    }
    flushMarks();
    return anyMark ? util::composeCanonical(out) : out;
}

std::string decodeMacRomanMixed(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        appendCodePage(out, line, readsAsWindows1252(line) ? windows1252() : macRoman());
        while (end < bytes.size() && (bytes[end] == '\r' || bytes[end] == '\n'))
            out += bytes[end++];
        start = end;
    }
    return out;
}

} // namespace kh::gedcom
