/*
 * Reads and writes whole files and lists folders with POSIX calls, reporting failures with
 * osError's text. Each descriptor sits in an Fd, so every early return closes it. writeAll sends
 * each piece, retrying interrupted and partial writes. Writers take a BytesSource that feeds
 * pieces to a ChunkWriter, plus an optional BeforeClose hook run on the open descriptor;
 * disk_steps passes a flush there.
 */
#include "core/util/file_io.h"

#include "core/util/utf8.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kh::util {

namespace {

// Closes a descriptor when it leaves scope.
struct Fd {
    int fd = -1;
    // Only a descriptor of 0 or above is closed, so setting fd to -1 releases ownership.
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opening a folder read-only succeeds, so the folder case becomes EISDIR here rather than an error
// at the first read.
Result<int> openForReading(const std::string& path, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(osError(errno));
    if (::fstat(fd, &st) != 0) {
        // errno is kept because close may overwrite it.
        const int saved = errno;
        ::close(fd);
        return fail(osError(saved));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(osError(EISDIR));
    }
    return fd;
}

} // namespace

Status writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than offered, and the rest goes out on the next pass. EINTR
        // retries the same bytes.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(osError(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return okStatus();
}

namespace {

template <class Bytes> Result<Bytes> readWhole(const std::string& path) {
    struct stat st {};
    auto opened = openForReading(path, st);
    if (!opened)
        return opened.failure();
    Fd file{*opened};
    Bytes bytes;
    // The size is a hint only: files may grow or shrink while they are read. One byte more leaves
    // room for the read that finds the end, so a file of the size expected is never moved into a
    // bigger block (for a library document that was a second copy of tens of megabytes).
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 0);
    std::size_t filled = 0;
    for (;;) {
        // When a growing file fills the buffer, the buffer grows by 64 KiB each time.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + (1 << 16));
        const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(osError(errno));
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    // Trims the buffer to what was read, including the one spare byte.
    bytes.resize(filled);
    return bytes;
}

} // namespace

Result<std::string> readFileBytes(const std::string& path) {
    return readWhole<std::string>(path);
}

Result<JsonString> readFileJsonText(const std::string& path) {
    return readWhole<JsonString>(path);
}

namespace {

// Runs `finish` and closes the descriptor, reporting the first failure.
Status finishWriting(Fd& file, const BeforeClose& finish) {
    // When finish fails, the descriptor stays in `file`, and Fd's destructor closes it.
    if (finish)
        if (auto done = finish(file.fd); !done)
            return done;
    const int fd = file.fd;
    // fd is cleared first so Fd's destructor never closes it again, even when this close fails.
    file.fd = -1;
    if (::close(fd) != 0)
        return fail(osError(errno));
    return okStatus();
}

} // namespace

Status writeFileWhole(const std::string& path, std::string_view bytes, const BeforeClose& finish) {
    return writeFileWhole(
        path, [bytes](const ChunkWriter& write) { return write(bytes); }, finish);
}

Status writeFileWhole(const std::string& path, const BytesSource& bytes, const BeforeClose& finish) {
    // Creates with mode 0666, less the process umask, and truncates an existing file.
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        return fail(osError(errno));
    // A failing source stops the write and leaves the file holding what was written so far.
    if (auto written = bytes([&](std::string_view piece) { return writeAll(file.fd, piece); }); !written)
        return written;
    return finishWriting(file, finish);
}

Status copyFileContents(const std::string& source, const std::string& dest, const BeforeClose& finish) {
    struct stat st {};
    auto opened = openForReading(source, st);
    if (!opened)
        return opened.failure();
    Fd in{*opened};
    // A new copy gets the source's permission bits, masked to 0777 and less the umask. An existing
    // dest keeps its own mode.
    Fd out{::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777)};
    if (out.fd < 0)
        return fail(osError(errno));
    // Copies through a 64 KiB buffer on the stack.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(osError(errno));
        }
        if (n == 0)
            break;
        if (auto written = writeAll(out.fd, std::string_view(buffer, static_cast<std::size_t>(n))); !written)
            return written;
    }
    return finishWriting(out, finish);
}

Status createFolders(const std::string& path) {
    // An empty path fails as a missing entry.
    if (path.empty())
        return fail(osError(ENOENT));
    if (::mkdir(path.c_str(), 0777) == 0)
        return okStatus();
    int error = errno;
    // ENOENT means a parent is missing. Trailing slashes are dropped, the parent is made
    // recursively, and mkdir is tried once more; "a/b/c/" first makes "a/b".
    if (error == ENOENT) {
        // Make the parent first, then try again.
        std::string parent = path;
        while (parent.size() > 1 && parent.back() == '/')
            parent.pop_back();
        const auto slash = parent.rfind('/');
        // A path with no slash, or only a leading one, has no parent to make, so its ENOENT
        // stands.
        if (slash != std::string::npos && slash > 0) {
            if (auto made = createFolders(parent.substr(0, slash)); !made)
                return made;
            if (::mkdir(path.c_str(), 0777) == 0)
                return okStatus();
            error = errno;
        }
    }
    // EEXIST counts as success only when the entry is a folder; a file of that name fails.
    if (error == EEXIST && isDirectory(path))
        return okStatus();
    return fail(osError(error));
}

Result<std::vector<std::string>> listFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return fail(osError(errno));
    std::vector<std::string> names;
    // readdir returns null both at the end and on error, so errno is cleared first to tell the two
    // apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int listError = errno;
    ::closedir(dir);
    if (listError != 0)
        return fail(osError(listError));
    return names;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a dangling link counts as missing, and so does an empty path.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace kh::util
