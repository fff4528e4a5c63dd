/*
 * Implements each single step of durable file work (write, flush, rename, folder flush, copy,
 * delete) on POSIX calls. Each step first asks a DiskSteps gate, whose failure stops the step
 * before it runs. The default gate passes everything, and a subclass overriding before() can fail
 * a chosen step. Failures carry the system's error text from osError. Callers chain the steps, as
 * replaceFileAtomically does: write and flush a temporary file, rename it, then flush the folder.
 */
#include "core/util/disk_steps.h"

#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kh::util {

namespace {

int syncDescriptor(int fd) {
#ifdef __APPLE__
    // F_FULLFSYNC also asks the drive to empty its own cache. If it fails, plain fsync is tried
    // instead.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return ::fsync(fd);
}

Status systemRenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__APPLE__)
    if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0)
        return okStatus();
    // ENOTSUP means this file system has no exclusive rename, so the check-then-rename below is
    // used. Any other error, EEXIST included, is final.
    if (errno != ENOTSUP)
        return fail(osError(errno));
#elif defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return okStatus();
    // EINVAL or ENOSYS means renameat2 or its flag is unsupported here, so the code falls back as
    // on macOS.
    if (errno != EINVAL && errno != ENOSYS)
        return fail(osError(errno));
#endif
    // A file system without an exclusive rename: look first (rename would replace an empty folder).
    struct stat st {};
    // lstat does not follow links, so even a dangling link at `to` counts as present.
    if (::lstat(to.c_str(), &st) == 0)
        return fail(osError(EEXIST));
    if (::rename(from.c_str(), to.c_str()) != 0)
        return fail(osError(errno));
    return okStatus();
}

} // namespace

// The base gate lets every step through; test gates override this method.
Status DiskSteps::before(DiskStep, const std::string&) const {
    return okStatus();
}

const DiskSteps& systemDisk() {
    // A single default gate is shared by the whole process.
    static const DiskSteps system;
    return system;
}

Status flushFile(int fd, const std::string& path, const DiskSteps& steps) {
    if (auto allowed = steps.before(DiskStep::Flush, path); !allowed)
        return allowed;
    if (syncDescriptor(fd) != 0)
        return fail(osError(errno));
    return okStatus();
}

Status flushFolder(const std::string& folder, const DiskSteps& steps) {
    if (auto allowed = steps.before(DiskStep::FolderFlush, folder); !allowed)
        return allowed;
    // An empty folder name means the current folder.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail(osError(errno));
    // Some file systems refuse to flush a folder (EINVAL); their renames are as durable as they get.
    const int result = syncDescriptor(dir);
    // errno is saved because close may change it before the result is read.
    const int error = errno;
    ::close(dir);
    if (result != 0 && error != EINVAL && error != ENOTSUP)
        return fail(osError(error));
    return okStatus();
}

Status flushFolderTree(const std::string& folder, const DiskSteps& steps) {
    // Subfolders are flushed before their parent, deepest first. lstat keeps links to folders from
    // being entered.
    auto names = listFolder(folder);
    if (!names)
        return names.failure();
    for (const auto& name : *names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            if (auto flushed = flushFolderTree(path, steps); !flushed)
                return flushed;
    }
    return flushFolder(folder, steps);
}

Status flushPath(const std::string& path, const DiskSteps& steps) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(osError(errno));
    // The gate is asked inside flushFile, after the open, so a file that cannot be opened fails
    // even under a gate that would fail the flush.
    Status flushed = flushFile(fd, path, steps);
    ::close(fd);
    return flushed;
}

Status renamePath(const std::string& from, const std::string& to, const DiskSteps& steps) {
    if (auto allowed = steps.before(DiskStep::Rename, from); !allowed)
        return allowed;
    // rename replaces whatever file exists at `to`; renameNoReplace is the variant that refuses.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return fail(osError(errno));
    return okStatus();
}

Status renameNoReplace(const std::string& from, const std::string& to, const DiskSteps& steps) {
    if (auto allowed = steps.before(DiskStep::Rename, from); !allowed)
        return allowed;
    return systemRenameNoReplace(from, to);
}

Status writeFileDurably(const std::string& dest, std::string_view bytes, const DiskSteps& steps) {
    return writeFileDurably(
        dest, [bytes](const ChunkWriter& write) { return write(bytes); }, steps);
}

Status writeFileDurably(const std::string& dest, const BytesSource& bytes, const DiskSteps& steps) {
    // The gate is asked once for the whole write. The flush inside writeFileWhole then asks it
    // again as a Flush step, before the descriptor closes.
    if (auto allowed = steps.before(DiskStep::Write, dest); !allowed)
        return allowed;
    return writeFileWhole(dest, bytes, [&](int fd) { return flushFile(fd, dest, steps); });
}

Status copyFileDurably(const std::string& source, const std::string& dest, const DiskSteps& steps) {
    if (auto allowed = steps.before(DiskStep::CopyFile, source); !allowed)
        return allowed;
    // As with writes, the copy is gated once on the source, and the flush of `dest` is gated
    // separately.
    return copyFileContents(source, dest, [&](int fd) { return flushFile(fd, dest, steps); });
}

Status removeTree(const std::string& path, const DiskSteps& steps) {
    struct stat st {};
    // A missing path counts as removed already, so removing twice succeeds.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? okStatus() : fail(osError(errno));
    if (S_ISDIR(st.st_mode)) {
        auto names = listFolder(path);
        if (!names)
            return names.failure();
        // Children go first, so rmdir finds the folder empty. A link to a folder is unlinked like
        // a file, never entered.
        for (const auto& name : *names)
            if (auto removed = removeTree(path + "/" + name, steps); !removed)
                return removed;
    }
    if (auto allowed = steps.before(DiskStep::DeleteEntry, path); !allowed)
        return allowed;
    const int result = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    // ENOENT here means the entry vanished after the lstat, and it counts as removed.
    if (result != 0 && errno != ENOENT)
        return fail(osError(errno));
    return okStatus();
}

std::string uniqueName(const std::string& prefix) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // sizeof letters includes the terminating zero, so the top index is sizeof - 2 = 35, covering
    // the 36 letters and digits.
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string name = prefix;
    // Twelve picks from 36 characters make the name.
    for (int i = 0; i < 12; ++i)
        name += letters[pick(device)];
    return name;
}

} // namespace kh::util
