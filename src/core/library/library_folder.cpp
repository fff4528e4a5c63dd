/*
 * Reads and writes the Library.hearth marker, makes folders into libraries, and applies the
 * folder-name rules. A small UTF-8 decoder, working one character at a time from either end, lets
 * trimWhiteSpace remove Unicode white space; cleanFolderName builds on that, and freeFolderName
 * builds on cleanFolderName. initialiseLibrary creates folders and the document before the marker,
 * so a marker appears only after the rest exists.
 */
#include "core/library/library_folder.h"

#include "core/library/file_names.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include "core/util/json.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kh::library {

namespace {

// Unicode White_Space code points, the ones trimmed from both ends of a folder name.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the UTF-8 sequence of `len` bytes at the start of `s` (already known to be well formed).
char32_t decode(std::string_view s, std::size_t len) {
    // The lead byte keeps 0x7F >> len bits: for C2 A0, (0xC2 & 0x1F) = 2, then (2 << 6) | (0xA0 &
    // 0x3F) = 0xA0.
    const auto b = [&](std::size_t i) {
        return static_cast<unsigned char>(s[i]);
    };
    if (len == 1)
        return b(0);
    char32_t c = b(0) & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        c = (c << 6) | (b(i) & 0x3F);
    return c;
}

std::size_t sequenceLength(unsigned char lead) {
    // Continuation bytes 0x80 to 0xBF give 0, meaning no character starts here.
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
}

// Byte length of the white-space character at the start (0 when there is none).
std::size_t leadingSpaceLength(std::string_view s) {
    // Needs a non-empty view; trimWhiteSpace checks for that before calling.
    const std::size_t len = sequenceLength(static_cast<unsigned char>(s[0]));
    // A malformed or cut-off sequence counts as no white space, so trimming stops there.
    if (len == 0 || len > s.size() || !util::isValidUtf8(s.substr(0, len)))
        return 0;
    return isWhiteSpace(decode(s, len)) ? len : 0;
}

// Byte length of the white-space character at the end (0 when there is none).
std::size_t trailingSpaceLength(std::string_view s) {
    // Steps back over at most three continuation bytes: for "a" E3 80 80 it stops at E3 and
    // decodes U+3000, giving 3.
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    const std::string_view last = s.substr(start);
    // The found lead byte must announce exactly the bytes left, so a stray continuation tail is
    // never trimmed.
    if (!util::isValidUtf8(last) || sequenceLength(static_cast<unsigned char>(last[0])) != last.size())
        return 0;
    return isWhiteSpace(decode(last, last.size())) ? last.size() : 0;
}

} // namespace

std::uint64_t secondsNow() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A clock set before 1970 gives 0, not a wrapped value.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::string serializeMarker(const MarkerRecord& marker) {
    kh::Json json;
    json["app"] = marker.app;
    json["version"] = marker.version;
    json["name"] = marker.name;
    json["createdAt"] = marker.createdAt;
    // Invalid UTF-8 in the name is replaced rather than throwing.
    return json.dump(2, ' ', false, kh::Json::error_handler_t::replace);
}

std::optional<MarkerRecord> readMarker(const std::string& folder) {
    auto bytes = util::readFileBytes(joinPath(folder, kMarkerFile));
    if (!bytes)
        return std::nullopt;
    // Parsed with exceptions off, so bad JSON comes back as a discarded value, which is not an
    // object.
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto app = json.find("app");
    const auto version = json.find("version");
    const auto name = json.find("name");
    const auto createdAt = json.find("createdAt");
    // version must be an unsigned integer that fits 32 bits, and createdAt an unsigned integer; a
    // negative or fractional value rejects the whole record.
    if (app == json.end() || !app->is_string() || name == json.end() || !name->is_string() ||
        version == json.end() || !version->is_number_unsigned() ||
        version->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max() ||
        createdAt == json.end() || !createdAt->is_number_unsigned())
        return std::nullopt;
    return MarkerRecord{app->get<std::string>(), static_cast<std::uint32_t>(version->get<std::uint64_t>()),
                        name->get<std::string>(), createdAt->get<std::uint64_t>()};
}

Status writeMarker(const std::string& folder, const std::string& name, const util::DiskSteps& steps) {
    // app and version keep the MarkerRecord defaults.
    MarkerRecord marker;
    marker.name = name;
    marker.createdAt = secondsNow();
    return util::replaceFileAtomically(joinPath(folder, kMarkerFile), serializeMarker(marker), {}, steps);
}

bool hasMarker(const std::string& folder) {
    struct stat st {};
    return ::stat(joinPath(folder, kMarkerFile).c_str(), &st) == 0;
}

Status ensureSubfolders(const std::string& folder) {
    for (const char* sub : kSubfolders)
        if (auto made = util::createFolders(joinPath(folder, sub)); !made)
            return made;
    return okStatus();
}

Status initialiseLibrary(const std::string& folder, const std::string& name, const util::DiskSteps& steps) {
    if (auto made = util::createFolders(folder); !made)
        return made;
    if (auto subs = ensureSubfolders(folder); !subs)
        return subs;
    struct stat st {};
    const std::string db = joinPath(folder, kDocumentFile);
    // lstat counts any entry, even a dangling link, as an existing document, which is then left
    // alone.
    if (::lstat(db.c_str(), &st) != 0) {
        if (auto allowed = steps.before(util::DiskStep::Write, db); !allowed)
            return allowed;
        // O_EXCL: an existing document is never truncated, even if it appeared meanwhile.
        const int fd = ::open(db.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // EEXIST means the file appeared since lstat; that is accepted, and a new descriptor is
        // closed at once, leaving an empty file.
        if (fd < 0 && errno != EEXIST)
            return fail(util::osError(errno));
        if (fd >= 0)
            ::close(fd);
    }
    // The marker is tested with lstat too, so an existing marker keeps its name and creation time.
    if (::lstat(joinPath(folder, kMarkerFile).c_str(), &st) != 0)
        if (auto written = writeMarker(folder, name, steps); !written)
            return written;
    return okStatus();
}

std::string trimWhiteSpace(std::string_view text) {
    std::string_view view(text);
    while (!view.empty()) {
        const std::size_t len = leadingSpaceLength(view);
        if (len == 0)
            break;
        view.remove_prefix(len);
    }
    while (!view.empty()) {
        const std::size_t len = trailingSpaceLength(view);
        if (len == 0)
            break;
        view.remove_suffix(len);
    }
    return std::string(view);
}

std::string cleanFolderName(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = ' ';
    std::string clean = trimWhiteSpace(text);
    if (clean.empty())
        return kDefaultLibraryName;
    return clean;
}

Result<std::string> freeFolderName(const std::string& parent, const std::string& baseName) {
    const std::string clean = cleanFolderName(baseName);
    // The bare name is the first candidate, then "Smith 2" up to "Smith 199"; there is no "Smith
    // 1".
    for (int n = 1; n <= 199; ++n) {
        const std::string candidate = joinPath(parent, n == 1 ? clean : clean + " " + std::to_string(n));
        if (!util::pathExists(candidate))
            return candidate;
    }
    return fail("Couldn't find a free folder to import into. Try a different location.");
}

} // namespace kh::library
