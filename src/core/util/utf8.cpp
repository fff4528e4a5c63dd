/*
 * Validates and repairs UTF-8, and reads files through that repair. utf8SequenceLength decodes a
 * single sequence. isValidUtf8 skips ASCII eight bytes at a time and calls it for everything else.
 * toValidUtf8 copies valid sequences, and invalidSpan decides how many bad bytes each U+FFFD
 * replaces. appendUtf8 encodes in the other direction, and readTextFileLossy reads a whole file
 * with POSIX calls and passes it to toValidUtf8.
 */
#include "core/util/utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kh::util {

// Requires i < s.size(). The range of the second byte is narrowed by the lead byte: E0 needs
// A0..BF (no overlong forms), ED allows 80..9F (no surrogates), F0 needs 90..BF, and F4 allows
// 80..8F (nothing above U+10FFFF). C0, C1, F5..FF and bare continuation bytes are never valid
// leads.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(s[k]);
    };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid as a whole.
    if (i + len > s.size())
        return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return len;
}

namespace {

// How many bytes an invalid sequence at s[i] spans: a truncated but well-started sequence is one
// replacement, as the WHATWG decoder and Qt do ("maximal subpart").
std::size_t invalidSpan(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t want = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        want = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        want = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        want = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else
        return 1;
    // Counts the lead byte plus each following byte that would still be allowed, stopping at the
    // first misfit or at the end. For E2 82 41 this gives 2, so one U+FFFD replaces E2 82 and 41
    // is read again as 'A'. The result is at least 1, so the repair loop always moves forward.
    std::size_t n = 1;
    while (n < want && i + n < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i + n]);
        const bool ok = n == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok)
            break;
        ++n;
    }
    return n;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, most of a library document, eight bytes at a time.
        std::uint64_t word;
        // When fewer than eight bytes remain, or a word has any high bit set, checking falls back
        // to one sequence at a time from i.
        if (i + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const std::size_t len = utf8SequenceLength(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    // Valid input is copied in one piece, without the per-sequence loop.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = utf8SequenceLength(bytes, i);
        if (len > 0) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out.append("\xEF\xBF\xBD");
            i += invalidSpan(bytes, i);
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Code points that cannot be encoded become U+FFFD before a length is chosen. For example,
    // U+00E9 gives 0xC0|(0xE9>>6) = C3 and 0x80|(0xE9&0x3F) = A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string osError(int errorNumber) {
    return std::string(std::strerror(errorNumber)) + " (os error " + std::to_string(errorNumber) + ")";
}

Result<std::string> readTextFileLossy(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(osError(errno));
    struct stat st {};
    // Opening a directory read-only can succeed, so this check reports EISDIR before any read. If
    // fstat itself fails, the read loop still runs.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(osError(EISDIR));
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried. Any other error is copied from errno
            // before close, which may change errno.
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            return fail(osError(saved));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return toValidUtf8(bytes);
}

} // namespace kh::util
