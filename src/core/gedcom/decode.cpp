// Encoding detection and decoding of GEDCOM bytes.
#include "core/gedcom/decode.h"

#include "core/gedcom/charsets.h"
#include "core/gedcom/lines.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kh::gedcom {

namespace {

// Compares only as many bytes as the prefix has. A shorter s yields a shorter substring and so no
// match, which also covers empty input.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// UTF-16 without a byte-order mark: GEDCOM text is mostly ASCII, so one byte of nearly every
// code unit is zero, always the same one.
std::optional<bool> utf16ByPattern(std::string_view bytes) {
    // Looks at the first 1024 bytes at most, rounded down to an even count so that every code unit
    // has both of its bytes; for example, 7 bytes give n = 6, which is three units.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1024) & ~std::size_t{1};
    // Fewer than two whole code units are too little to show a pattern, so such input is left to
    // the later checks.
    if (n < 4)
        return std::nullopt;
    std::size_t evenZero = 0, oddZero = 0;
    for (std::size_t i = 0; i < n; i += 2) {
        evenZero += bytes[i] == '\0';
        oddZero += bytes[i + 1] == '\0';
    }
    const std::size_t units = n / 2;
    // In little-endian ASCII text the zero is the second byte of each unit. At least 70% of units
    // must have a zero there and at most 10% a zero in the first byte. With 512 units that means
    // 359 or more odd zeros and 51 or fewer even ones. Text that passes neither test falls through
    // to the charset checks.
    if (oddZero * 10 >= units * 7 && evenZero * 10 <= units)
        return false; // little-endian
    if (evenZero * 10 >= units * 7 && oddZero * 10 <= units)
        return true; // big-endian
    return std::nullopt;
}

// A declared 8-bit charset is overruled only when some byte is 0x80 or above and the whole input
// still parses as UTF-8. Pure ASCII keeps the declaration.
bool hasMultiByteUtf8(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
           isValidUtf8Text(bytes);
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

// Empty input counts as valid. At any non-ASCII byte, a sequence length of zero from
// util::utf8SequenceLength rejects the whole text.
bool isValidUtf8Text(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Most GEDCOM text is ASCII: skip it eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // A word with any high bit set ends the fast path, and the byte-by-byte code below
            // handles that position. memcpy reads the eight bytes without needing them to be
            // aligned.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = util::utf8SequenceLength(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// The tag is matched regardless of ASCII case, and the value is returned upper-cased. Lines that
// readLine cannot parse are skipped. The first level-1 CHAR line wins.
std::string declaredCharset(std::string_view bytes) {
    std::string found;
    int records = 0;
    forEachLine(bytes, [&](std::string_view raw) {
        const auto line = readLine(trimText(raw));
        if (!line)
            return true;
        // The first level-0 line counts as record one, which lets the header's own lines through.
        // The second level-0 line stops the walk, so CHAR lines in later records are never read.
        if (line->level == 0 && ++records > 1)
            return false; // the header is over
        if (line->level == 1 && upperAscii(line->tag) == "CHAR") {
            found = upperAscii(line->value);
            return false;
        }
        return true;
    });
    return found;
}

// Byte-order marks and the UTF-16 byte pattern are checked first because declaredCharset splits
// lines as ASCII-compatible bytes and would misread UTF-16 input.
Encoding detectEncoding(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (startsWith(bytes, "\xFF\xFE"))
        return Encoding::Utf16Le;
    if (startsWith(bytes, "\xFE\xFF"))
        return Encoding::Utf16Be;
    if (const auto bigEndian = utf16ByPattern(bytes))
        return *bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;

    // Names are compared in their upper-cased form. Any other name, or no CHAR line at all, leaves
    // the result at UTF-8.
    const std::string name = declaredCharset(bytes);
    Encoding declared = Encoding::Utf8;
    if (name == "ANSEL")
        declared = Encoding::Ansel;
    else if (name == "ANSI" || name == "WINDOWS-1252" || name == "CP1252" || name == "IBM WINDOWS")
        declared = Encoding::Windows1252;
    else if (name == "IBMPC" || name == "IBM PC" || name == "IBM-PC" || name == "CP437" || name == "IBM437")
        declared = Encoding::Cp437;
    else if (name == "MACINTOSH" || name == "MACROMAN" || name == "MAC ROMAN")
        declared = Encoding::MacRoman;
    // For example, a header declaring ANSEL over bytes that hold valid multi-byte UTF-8 sequences
    // is decoded as UTF-8.
    if (declared != Encoding::Utf8 && hasMultiByteUtf8(bytes))
        return Encoding::Utf8;
    return declared;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    const std::size_t n = bytes.size();
    const auto unitAt = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::size_t i = 0;
    // Only whole code units are read here; a trailing odd byte is handled after the loop.
    while (i + 1 < n) {
        const char16_t u = unitAt(i);
        i += 2;
        // A high surrogate consumes the next unit only when that unit is a low surrogate;
        // otherwise the next unit is decoded on its own in the next round. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n) {
                const char16_t lo = unitAt(i);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    i += 2;
                    appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (lo - 0xDC00));
                    continue;
                }
            }
            appendUtf8(out, 0xFFFD);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low surrogate with no high surrogate before it.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    if (i < n)
        appendUtf8(out, 0xFFFD);
    return out;
}

std::string decodeGedcom(std::string_view bytes) {
    switch (detectEncoding(bytes)) {
    case Encoding::Utf16Le:
        // The mark is stripped only when it matches the detected byte order. A file recognised by
        // its byte pattern has no mark to strip.
        return decodeUtf16(startsWith(bytes, "\xFF\xFE") ? bytes.substr(2) : bytes, false);
    case Encoding::Utf16Be:
        return decodeUtf16(startsWith(bytes, "\xFE\xFF") ? bytes.substr(2) : bytes, true);
    case Encoding::Ansel:
        return decodeAnsel(bytes);
    case Encoding::Windows1252:
        return decodeCodePage(bytes, windows1252());
    case Encoding::Cp437:
        return decodeCodePage(bytes, cp437());
    case Encoding::MacRoman:
        return decodeMacRomanMixed(bytes);
    case Encoding::Utf8:
        break;
    }
    // Valid UTF-8 is copied unchanged, including any UTF-8 byte-order mark. Other bytes are
    // repaired by util::toValidUtf8.
    return isValidUtf8Text(bytes) ? std::string(bytes) : util::toValidUtf8(bytes);
}

} // namespace kh::gedcom
