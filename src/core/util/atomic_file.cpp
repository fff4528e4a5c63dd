#include "core/util/atomic_file.h"

#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kh::util {

namespace {

int syncDescriptor(int fd) {
#ifdef __APPLE__
    // fsync on macOS leaves data in the drive's cache; F_FULLFSYNC asks the drive to write it.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return ::fsync(fd);
}

} // namespace

Status replaceFileAtomically(const std::string& path, std::string_view bytes, const std::string& tempName) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string name = tempName;
    if (name.empty())
        name.append(".").append(target.filename().string()).append(".tmp");
    const std::string temp = (folder / name).string();

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(osError(errno));
    if (auto written = writeAll(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return written;
    }
    if (syncDescriptor(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(osError(saved));
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return fail(osError(saved));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return fail(osError(saved));
    }
    // The rename is durable only once the folder's entry is on the disk. Some file systems
    // refuse to sync a folder; the file itself is already safe then.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        syncDescriptor(dir);
        ::close(dir);
    }
    return okStatus();
}

} // namespace kh::util
