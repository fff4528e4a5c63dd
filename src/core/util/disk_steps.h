// The steps that durable writes and folder moves are made of, each behind one gate. The system's
// gate lets every step run; a test's gate makes one chosen step fail, or stops the process there,
// to show that a failure or a crash at that point leaves the user's files whole.
#pragma once

#include "core/util/file_io.h"
#include "core/util/result.h"

#include <string>

namespace kh::util {

enum class DiskStep {
    Write,       // writing a file's bytes
    Flush,       // flushing a file to the disk
    Rename,      // renaming a file or folder
    FolderFlush, // flushing a folder's entries to the disk
    CopyFile,    // copying one file of a folder tree
    DeleteEntry, // deleting one file or folder of a tree
    Register,    // naming a new active library in the registry
};

class DiskSteps {
public:
    virtual ~DiskSteps() = default;
    // Asked before each step with the path it acts on; a failure fails the step with its text.
    virtual Status before(DiskStep step, const std::string& path) const;
};

// The gate of the real system: every step runs.
const DiskSteps& systemDisk();

// Flushes an open file to the disk (F_FULLFSYNC on macOS, where fsync leaves the drive's cache).
Status flushFile(int fd, const std::string& path, const DiskSteps& steps);

// Flushes a folder's entries, making renames and new names in it durable. File systems that
// cannot flush a folder are taken as done.
Status flushFolder(const std::string& folder, const DiskSteps& steps);

// Flushes the file at `path`, written by someone else (a library, say).
Status flushPath(const std::string& path, const DiskSteps& steps);

// Flushes `folder` and every folder below it (links are not followed), deepest first.
Status flushFolderTree(const std::string& folder, const DiskSteps& steps);

Status renamePath(const std::string& from, const std::string& to, const DiskSteps& steps);

// Renames `from` to `to` only when nothing exists at `to` ("File exists (os error 17)" otherwise).
Status renameNoReplace(const std::string& from, const std::string& to, const DiskSteps& steps);

// Creates or truncates `dest` with `bytes` and flushes it (not atomic: for new files).
Status writeFileDurably(const std::string& dest, std::string_view bytes, const DiskSteps& steps);
Status writeFileDurably(const std::string& dest, const BytesSource& bytes, const DiskSteps& steps);

// Copies a regular file's bytes to `dest` (created or truncated) and flushes it.
Status copyFileDurably(const std::string& source, const std::string& dest, const DiskSteps& steps);

// Deletes `path` and everything below it, deepest first; links are removed, never followed.
// A missing path is fine. Stops at the first failure with the system's text.
Status removeTree(const std::string& path, const DiskSteps& steps);

// A name no other entry has: `prefix` followed by random letters and digits.
std::string uniqueName(const std::string& prefix);

} // namespace kh::util
