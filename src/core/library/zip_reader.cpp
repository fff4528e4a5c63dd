/*
 * Reads an archive through libzip: open gets a file descriptor itself, so a missing file fails
 * with the system's text, then hands the descriptor to libzip. entry checks an entry's encryption
 * and compression before giving its stored name and size. read streams the uncompressed bytes to a
 * caller's sink. safeEntryName turns a stored name into a relative path or rejects it. errorText
 * turns libzip errors into text with the system part replaced by util::osError.
 */
#include "core/library/zip_reader.h"

#include "core/util/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace kh::library {

namespace {

// Shared texts, so entry and read report encrypted or unsupported entries in the same words.
constexpr const char* kPasswordRequired = "Password required to decrypt file";
constexpr const char* kMethodNotSupported = "Compression method not supported";

// For a system error, libzip's text is kept up to its first colon and osError's text follows; any
// other error keeps libzip's whole text.
std::string errorText(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    const std::string text = zip_error_strerror(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
        return text.substr(0, text.find(':')) + ": " + util::osError(system);
    return text;
}

} // namespace

std::optional<std::string> safeEntryName(const std::string& rawName) {
    if (rawName.find('\0') != std::string::npos)
        return std::nullopt;
    std::string name = rawName;
    // Backslashes are turned into slashes before the absolute-name check, so a name starting with
    // a backslash is rejected too.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (!name.empty() && name.front() == '/')
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `<=` lets the loop see a last, empty part after a trailing slash. Example: "a/./b/../c/"
    // gives parts a and c, and then "a/c/".
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // A ".." with nothing to pop climbs above the root, e.g. "a/../../x" is rejected.
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string safe;
    for (const auto& part : parts)
        safe += (safe.empty() ? "" : "/") + part;
    // A name that resolves to nothing, such as "./", stays empty and gets no slash.
    if (!name.empty() && name.back() == '/' && !safe.empty())
        safe += '/';
    return safe;
}

Result<std::unique_ptr<ZipReader>> ZipReader::open(const std::string& path) {
    // Opened by hand first so a missing or unreadable file reads as the system's own text.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail("Couldn't open that ZIP: " + util::osError(errno));
    int code = 0;
    zip_t* archive = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!archive) {
        ::close(fd);
        // libzip's code is wrapped in a zip_error_t so errorText can format it; it is finalized
        // after the text is copied.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = errorText(&error);
        zip_error_fini(&error);
        return fail("That file isn't a readable ZIP archive: " + text);
    }
    return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

ZipReader::~ZipReader() {
    zip_discard(archive_);
}

std::uint64_t ZipReader::entryCount() const {
    // A negative count, which is libzip's error, reads as no entries.
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

Result<ZipReader::Entry> ZipReader::entry(std::uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW keeps the name's stored bytes undecoded, so safeEntryName judges them as
    // stored.
    if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &st) != 0)
        return fail(errorText(zip_get_error(archive_)));
    // libzip would also open traditional-encrypted, bzip2, LZMA and zstd entries; an archive of
    // this application holds only stored and Deflate entries, and a password is never asked for.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return fail(kPasswordRequired);
    // Each check applies only when libzip marks the field valid; an entry with no recorded method
    // or encryption passes.
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
        st.comp_method != ZIP_CM_DEFLATE)
        return fail(kMethodNotSupported);
    Entry entry;
    entry.name = st.name ? st.name : "";
    entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    return entry;
}

Status ZipReader::read(std::uint64_t index,
                       const std::function<Status(const char*, std::size_t)>& sink) const {
    // Opening fails for the same encrypted or unsupported entries, and the error codes map to the
    // same texts, so read fails alike even without entry() being called first.
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) {
        zip_error_t* error = zip_get_error(archive_);
        const int code = zip_error_code_zip(error);
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return fail(kPasswordRequired);
        if (code == ZIP_ER_COMPNOTSUPP)
            return fail(kMethodNotSupported);
        return fail(errorText(error));
    }
    // One 1 MiB buffer is reused for every piece, so the sink must copy what it keeps.
    std::vector<char> buffer(1 << 20);
    Status status = okStatus();
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            status = fail(errorText(zip_file_get_error(file)));
            break;
        }
        if (got == 0)
            break;
        // A failing sink stops reading at once, and its Status is answered unchanged.
        if (status = sink(buffer.data(), static_cast<std::size_t>(got)); !status)
            break;
    }
    // The entry is closed after every exit from the loop, whether it ends in success, a read error
    // or a sink failure.
    zip_fclose(file);
    return status;
}

} // namespace kh::library
