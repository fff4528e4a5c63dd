/*
 * Writes, previews and unpacks library ZIP archives. writeLibraryArchive records a temporary work
 * folder. writeArchiveFile fills a ZipWriter through the recursive addFolderContents, which shares
 * one ArchiveWalk holding the writer, the identities to skip and the running byte total; that
 * total then scales the progress reported while closing. peekLibraryArchive reads only the first
 * data.json entry. unpackLibraryArchive extracts entries, then asks findLibraryRoot whether a
 * library came out, and removes the destination when none did.
 */
#include "core/library/library_archive.h"

#include "core/library/file_names.h"
#include "core/library/library_folder.h"
#include "core/library/unfinished_work.h"
#include "core/library/zip_reader.h"
#include "core/library/zip_writer.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kh::library {

namespace {

// The prefix test is anchored at position 0, so only top-level names match: "Backups/x" is left
// out but "Photos/Backups/x" is kept.
bool leftOutOfArchive(const std::string& relative) {
    for (const std::string top : {"Backups", "Recycle Bin"})
        if (relative == top || relative.rfind(top + "/", 0) == 0)
            return true;
    return false;
}

// State shared by every level of the recursive walk; the writer is borrowed from the ZipWriter
// that writeArchiveFile owns.
struct ArchiveWalk {
    ZipWriter& zip;
    // The archive being written and the file it replaces may lie inside the library (in
    // Exports, say); neither goes into the archive.
    std::vector<std::optional<FolderIdentity>> leftOut;
    // Sum of st_size of every file added, later used as the progress total.
    std::uint64_t totalBytes = 0;

    // Matches by device and inode, so the same folder or file reached under another path is still
    // skipped; an empty optional in leftOut matches nothing.
    bool isLeftOut(const struct stat& st) const {
        const FolderIdentity id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        return std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end();
    }
};

// Depth-first in the order the system lists each folder, a folder's entry before its contents.
Status addFolderContents(ArchiveWalk& walk, const std::string& folder, const std::string& relative) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return okStatus(); // an unreadable folder is skipped
    // All names are read and the handle closed before any recursion, so only one directory handle
    // is open at a time however deep the tree.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
        const std::string path = joinPath(folder, name);
        // Backslashes become "/" before the left-out test, so a top-level entry named "Backups\x"
        // is treated as "Backups/x" and left out.
        std::string entryName = relative.empty() ? name : relative + "/" + name;
        for (char& c : entryName)
            if (c == '\\')
                c = '/';
        if (leftOutOfArchive(entryName))
            continue;
        struct stat own {};
        // lstat sees a link to a folder as a link, not a folder, so it is never entered; it then
        // fails the S_ISREG test below because stat follows it to a folder.
        if (::lstat(path.c_str(), &own) != 0)
            continue;
        if (S_ISDIR(own.st_mode)) {
            // This is how the hidden work folder holding the archive being written is kept out
            // when it lies inside the library.
            if (walk.isLeftOut(own))
                continue;
            // Folder entries carry a trailing "/" and are added before their contents.
            if (auto added = walk.zip.addFolder(entryName + "/"); !added)
                return added;
            if (auto inner = addFolderContents(walk, path, entryName); !inner)
                return inner;
            continue;
        }
        struct stat target {};
        // stat follows links, so a link to a regular file is archived with the content of its
        // target under the link's name.
        if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode))
            continue; // a link to nothing or to a folder, a socket, a device
        // Skips the existing destination file when the archive replaces a file inside the library.
        if (walk.isLeftOut(target))
            continue;
        if (auto added = walk.zip.addFile(entryName, path); !added)
            return added;
        walk.totalBytes += static_cast<std::uint64_t>(target.st_size);
    }
    return okStatus();
}

} // namespace

namespace {

Status writeArchiveFile(const std::string& folder, const std::string& path,
                        std::vector<std::optional<FolderIdentity>> leftOut, const ProgressSink& progress) {
    auto zip = ZipWriter::create(path);
    if (!zip)
        return zip.failure();
    ArchiveWalk walk{**zip, std::move(leftOut)};
    if (auto added = addFolderContents(walk, folder, ""); !added)
        return added;
    // The close callback gives a fraction from 0 to 1; with total 2,000,000 bytes, a fraction of
    // 0.25 reports progress(500000, 2000000).
    const std::uint64_t total = walk.totalBytes;
    std::function<void(double)> fraction;
    if (progress)
        fraction = [&](double done) {
            progress(static_cast<std::uint64_t>(done * static_cast<double>(total)), total);
        };
    return (*zip)->close(fraction);
}

} // namespace

Status writeLibraryArchive(const std::string& folder, const std::string& dest, const ProgressSink& progress,
                           const util::DiskSteps& steps) {
    // Written whole in a hidden folder beside the destination, flushed, then renamed over it: a
    // failure or a crash leaves the destination as it was (an earlier backup stays whole).
    UnfinishedWork work = newWork(UnfinishedWork::Kind::Temp);
    work.temp = hiddenSibling(dest, "export");
    (void)recordWork(work, steps);
    // mkdir fails when the hidden folder already exists, and that error is passed through
    // abandonWork.
    if (::mkdir(work.temp.c_str(), 0777) != 0)
        return abandonWork(work, steps, fail(util::osError(errno)));
    const std::string archive = joinPath(work.temp, "archive.zip");
    struct stat replaced {};
    std::optional<FolderIdentity> replacedId;
    if (::stat(dest.c_str(), &replaced) == 0)
        replacedId = FolderIdentity{static_cast<std::uint64_t>(replaced.st_dev),
                                    static_cast<std::uint64_t>(replaced.st_ino)};
    // The identities left out are the hidden work folder and, when present, the file at dest.
    Status written = writeArchiveFile(folder, archive, {identityOf(work.temp), replacedId}, progress);
    // Each step runs only if every step before it succeeded, and the first failure is the one
    // returned.
    if (written)
        written = util::flushPath(archive, steps);
    if (written)
        written = util::renamePath(archive, dest, steps);
    // Flushing the parent folder makes the rename durable; its failure is ignored because the
    // archive is already in place.
    if (written)
        (void)util::flushFolder(std::filesystem::path(work.temp).parent_path().string(), steps);
    (void)closeWork(work, steps);
    return written;
}

Result<Json> peekLibraryArchive(const std::string& zipPath) {
    auto zip = ZipReader::open(zipPath);
    if (!zip)
        return zip.failure();
    const ZipReader& reader = **zip;
    std::optional<std::uint64_t> found;
    // The scan stops at the first match in entry order; any unreadable entry fails the whole
    // preview.
    for (std::uint64_t i = 0; i < reader.entryCount() && !found; ++i) {
        auto entry = reader.entry(i);
        if (!entry)
            return entry.failure();
        const auto name = safeEntryName(entry->name);
        // "/data.json" is 10 characters, so the size test requires at least one character before
        // the slash; "backup/data.json" matches at any depth.
        if (name && (*name == "data.json" || (name->size() > 10 && name->ends_with("/data.json"))))
            found = i;
    }
    if (!found)
        return fail("That ZIP doesn't look like a Kinhaven library or backup — no data.json inside.");
    std::string text;
    // The whole entry is gathered in memory before it is checked and parsed.
    if (auto read = reader.read(*found,
                                [&](const char* bytes, std::size_t size) {
                                    text.append(bytes, size);
                                    return okStatus();
                                });
        !read)
        return read.failure();
    if (!util::isValidUtf8(text))
        return fail("Couldn't read the library data: stream did not contain valid UTF-8");
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("Couldn't read the library data: ") + e.what());
    }
    std::string name;
    // displayName is used only when it is non-blank after trimming; otherwise givenName, trimmed,
    // even if empty; with neither the name stays "".
    if (document.is_object()) {
        const auto profile = document.find("profile");
        if (profile != document.end() && profile->is_object()) {
            const auto display = profile->find("displayName");
            const auto given = profile->find("givenName");
            if (display != profile->end() && display->is_string() &&
                !trimWhiteSpace(display->get<std::string>()).empty())
                name = trimWhiteSpace(display->get<std::string>());
            else if (given != profile->end() && given->is_string())
                name = trimWhiteSpace(given->get<std::string>());
        }
    }
    // Counts the array elements whatever they hold; a missing or non-array "people" gives 0.
    std::size_t people = 0;
    if (document.is_object())
        if (const auto list = document.find("people"); list != document.end() && list->is_array())
            people = list->size();
    Json preview;
    preview["name"] = name;
    preview["people"] = people;
    return preview;
}

Result<std::string> unpackLibraryArchive(const std::string& zipPath, const std::string& dest,
                                         const ProgressSink& progress, const util::DiskSteps& steps) {
    auto zip = ZipReader::open(zipPath);
    if (!zip)
        return zip.failure();
    const ZipReader& reader = **zip;
    if (auto made = util::createFolders(dest); !made)
        return made.failure();
    std::uint64_t total = 0;
    // Sums the uncompressed sizes of every readable entry, including entries skipped below for
    // their names.
    for (std::uint64_t i = 0; i < reader.entryCount(); ++i)
        if (auto entry = reader.entry(i))
            total += entry->size;
    std::uint64_t done = 0;
    for (std::uint64_t i = 0; i < reader.entryCount(); ++i) {
        auto entry = reader.entry(i);
        if (!entry)
            return entry.failure();
        const auto name = safeEntryName(entry->name);
        // An entry whose name safeEntryName rejects or leaves empty is not extracted at all.
        if (!name || name->empty())
            continue; // never written outside the destination
        const std::string path = joinPath(dest, *name);
        // A trailing "/" marks a folder entry.
        if (name->back() == '/') {
            if (auto made = util::createFolders(path); !made)
                return made.failure();
            continue;
        }
        // Parent folders are made for each file, so files listed without their folder entries
        // still unpack.
        if (auto made = util::createFolders(std::filesystem::path(path).parent_path().string()); !made)
            return made.failure();
        // The disk-step hook is asked before every file write; a refusal stops the unpack.
        if (auto allowed = steps.before(util::DiskStep::Write, path); !allowed)
            return allowed.failure();
        // O_NOFOLLOW: entries are written as plain files, never through a link.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return fail(util::osError(errno));
        Status written = reader.read(i, [&](const char* bytes, std::size_t size) {
            // Bytes are counted before each chunk is written.
            done += size;
            if (progress)
                progress(done, total);
            return util::writeAll(fd, std::string_view(bytes, size));
        });
        if (written)
            written = util::flushFile(fd, path, steps);
        // close always runs; its error replaces the status only when everything before succeeded,
        // so the first error is kept.
        if (::close(fd) != 0 && written)
            written = fail(util::osError(errno));
        if (!written)
            return written.failure();
    }
    // Only a found root leads to flushing the whole tree; the answer is the root path, which may
    // be a sub-folder of dest.
    if (auto root = findLibraryRoot(dest)) {
        if (auto flushed = util::flushFolderTree(dest, steps); !flushed)
            return flushed.failure();
        return *root;
    }
    (void)util::removeTree(dest, steps);
    return fail(kNoRootMessage);
}

std::optional<std::string> findLibraryRoot(const std::string& folder) {
    const auto holds = [](const std::string& dir, const char* name) {
        return util::pathExists(joinPath(dir, name));
    };
    // Either the marker or the older data.json marks the folder itself as the root.
    if (holds(folder, kMarkerFile) || holds(folder, kOldDocumentFile))
        return folder;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> root;
    // Looks only one level down and takes the first sub-folder, in listing order, holding either
    // file.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string sub = joinPath(folder, name);
        if (util::isDirectory(sub) && (holds(sub, kMarkerFile) || holds(sub, kOldDocumentFile))) {
            root = sub;
            break;
        }
    }
    ::closedir(dir);
    return root;
}

} // namespace kh::library
