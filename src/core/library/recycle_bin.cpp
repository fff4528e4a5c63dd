/*
 * Moves library files into the "Recycle Bin" folder and back, purges bin entries by the seconds
 * stamp at the front of their names, empties the bin, and binds these as commands. recycleFile
 * names each entry "<now>__<original name>" through freeFileName; purgeRecycleBin reads that stamp
 * back with recycledStamp and compares it with purgeCutoff. Moves in both directions go through
 * moveFile, which renames when it can and otherwise copies under a hidden name recorded as
 * unfinished work, so an interrupted copy is settled on a later start. The command wrappers
 * resolve the active library first and differ in what they answer when none resolves: null, 0,
 * zeros or a failure.
 */
#include "core/library/recycle_bin.h"

#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/folder_walk.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/unfinished_work.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kh::library {

namespace {

// Calls `visit` for each entry directly in `folder` (not "." and ".."). A folder that cannot be
// listed, or an entry that cannot be read, ends the walk with the system's error text.
Status forEachEntry(const std::string& folder, const std::function<void(const std::string& name)>& visit) {
    // A folder that cannot be opened fails with the errno text before any entry is visited.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return fail(util::osError(errno));
    for (;;) {
        // readdir answers null both at the end and on an error; errno is cleared before each call
        // so that only a nonzero value afterwards marks an error.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            const int error = errno;
            ::closedir(dir);
            if (error != 0)
                return fail(util::osError(error));
            return okStatus();
        }
        const std::string name = entry->d_name;
        // Only the bare name is passed; callers join it onto the folder themselves.
        if (name != "." && name != "..")
            visit(name);
    }
}

std::string binOf(const std::string& library) {
    return joinPath(library, kRecycleBinFolder);
}

} // namespace

// Examples: "42__a.jpg" gives 42, "+7__b" gives 7, "15" (no "__", so find answers npos and the
// whole name is kept) gives 15, while "-3__c", "x1__d" and "__e" give nothing.
std::optional<std::uint64_t> recycledStamp(const std::string& name) {
    std::string_view text(name);
    text = text.substr(0, text.find("__"));
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // The digit check rejects a second sign, spaces and any other character, so only plain decimal
    // digits reach from_chars.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    // from_chars still guards overflow: a run of digits too large for 64 bits yields
    // result_out_of_range, and so nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Example: now = 1000000 and maxAgeDays = 2 give age 172800 and cutoff 827200. With maxAgeDays = 0
// the cutoff is `now` itself, so every stamp up to the present qualifies.
std::uint64_t purgeCutoff(std::uint64_t now, std::uint64_t maxAgeDays) {
    constexpr std::uint64_t day = 86400;
    // Guards the multiplication: any larger day count would overflow, and the cutoff 0 then
    // matches only entries stamped 0.
    if (maxAgeDays > std::numeric_limits<std::uint64_t>::max() / day)
        return 0;
    const std::uint64_t age = maxAgeDays * day;
    return age > now ? 0 : now - age;
}

namespace {

// Moves `from` to `to` (which must be free): a rename, or across volumes a durable copy under a
// hidden name renamed into place before the original goes. If that delete fails the file is in
// both places, which loses nothing.
Status moveFile(const std::string& from, const std::string& to, const std::string& toFolder,
                const util::DiskSteps& steps) {
    // A plain rename is tried first; when it succeeds no unfinished work is recorded at all.
    if (util::renamePath(from, to, steps))
        return okStatus();
    // A copy cut short stays hidden and goes on the next start.
    UnfinishedWork work = newWork(UnfinishedWork::Kind::Temp);
    work.temp = hiddenSibling(to, "recycle");
    (void)recordWork(work, steps);
    Status moved = util::copyFileDurably(from, work.temp, steps);
    // renameNoReplace never overwrites a file already at `to`, so a name taken meanwhile makes the
    // move fail rather than clobber it.
    if (moved)
        moved = util::renameNoReplace(work.temp, to, steps);
    if (moved)
        (void)util::flushFolder(toFolder, steps);
    (void)closeWork(work, steps);
    if (!moved)
        return moved;
    ::unlink(from.c_str());
    return okStatus();
}

} // namespace

// A path that is not a regular file (missing or a folder), lies outside the library or is already
// in the bin answers an empty optional, not a failure. The bin folder is created on demand.
Result<std::optional<std::string>> recycleFile(const std::string& library, const std::string& path,
                                               std::uint64_t now, const util::DiskSteps& steps) {
    const std::string bin = binOf(library);
    if (!util::isRegularFile(path) || !isInside(path, library) || isInside(path, bin))
        return std::optional<std::string>();
    if (auto made = util::createFolders(bin); !made)
        return made.failure();
    // Example: now = 42 and path ".../Photos/a.jpg" wish for "42__a.jpg"; freeFileName settles on
    // a free name in the bin, and a path without a last component is named "file".
    const std::string wished = std::to_string(now) + "__" + lastComponent(path).value_or("file");
    const std::string dest = joinPath(bin, freeFileName(bin, wished));
    // Renaming fails across volumes (a Photos folder linked to another drive, say).
    if (Status moved = moveFile(path, dest, bin, steps); !moved)
        return moved.failure();
    return std::optional<std::string>(dest);
}

// Checks run in order: the source must be a regular file inside the bin, and the target must be
// inside the library, outside the bin, have a last component and not exist yet. Each failure
// answers a readable message.
Status restoreRecycledFile(const std::string& library, const std::string& binPath, const std::string& path,
                           const util::DiskSteps& steps) {
    const std::string bin = binOf(library);
    if (!isInside(binPath, bin) || !util::isRegularFile(binPath))
        return fail(kNotInBinMessage);
    if (!isInside(path, library) || isInside(path, bin) || !lastComponent(path))
        return fail("That file can't be put back outside the library.");
    if (util::pathExists(path))
        return fail("Another file is already at " + path + ", so the one in the Recycle Bin stays there.");
    // The target's parent folders are recreated, so a file whose folder no longer exists can still
    // go back.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (auto made = util::createFolders(folder); !made)
        return made.failure();
    return moveFile(binPath, path, folder, steps);
}

// A library without a bin answers 0, not a failure. Only regular files directly in the bin are
// considered; folders and names without a readable stamp always stay.
Result<std::uint64_t> purgeRecycleBin(const std::string& library, std::uint64_t maxAgeDays,
                                      std::uint64_t now) {
    const std::string bin = binOf(library);
    if (!util::pathExists(bin))
        return std::uint64_t{0};
    const std::uint64_t cutoff = purgeCutoff(now, maxAgeDays);
    std::uint64_t removed = 0;
    auto listed = forEachEntry(bin, [&](const std::string& name) {
        const std::string path = joinPath(bin, name);
        if (!util::isRegularFile(path))
            return;
        const auto stamp = recycledStamp(name);
        // The comparison is inclusive, so an entry stamped exactly at the cutoff is deleted. A
        // failed unlink is neither counted nor reported.
        if (stamp && *stamp <= cutoff && ::unlink(path.c_str()) == 0)
            ++removed;
    });
    if (!listed)
        return listed.failure();
    return removed;
}

namespace {

// When no library resolves, when the path was left in place, and when the caller did not ask for
// the bin path, the answer is the same null.
Answer recycleFileCommand(const CommandArgs& args, const ProgressSink&, const util::DiskSteps& steps) {
    const auto library = resolveLibrary();
    if (!library)
        return Json(nullptr);
    auto recycled = recycleFile(*library, args.text("path"), secondsNow(), steps);
    if (!recycled)
        return recycled.failure();
    // Undo asks where the file went so that it can bring it back.
    if (args.flag("answerBinPath") && *recycled)
        return Json(**recycled);
    return Json(nullptr);
}

Answer restoreRecycledFileCommand(const CommandArgs& args, const ProgressSink&,
                                  const util::DiskSteps& steps) {
    const auto library = resolveLibrary();
    if (!library)
        return fail(kNoLibraryMessage);
    if (auto restored = restoreRecycledFile(*library, args.text("binPath"), args.text("path"), steps);
        !restored)
        return restored.failure();
    return Json(nullptr);
}

// Without a library the answer is 0 rather than a failure.
Answer purgeRecycleBinCommand(const CommandArgs& args, const ProgressSink&) {
    const auto library = resolveLibrary();
    if (!library)
        return Json(0);
    auto removed = purgeRecycleBin(*library, args.count("maxAgeDays"), secondsNow());
    if (!removed)
        return removed.failure();
    return Json(*removed);
}

// Ignores stamps: every regular file is unlinked and counted, folders are removed whole but not
// counted, and individual removal errors are not reported.
Answer emptyRecycleBin(const CommandArgs&, const ProgressSink&) {
    const auto library = resolveLibrary();
    if (!library)
        return fail(kNoLibraryMessage);
    const std::string bin = binOf(*library);
    if (!util::pathExists(bin))
        return Json(0);
    std::uint64_t removed = 0;
    auto listed = forEachEntry(bin, [&](const std::string& name) {
        const std::string path = joinPath(bin, name);
        if (util::isRegularFile(path)) {
            if (::unlink(path.c_str()) == 0)
                ++removed;
        } else if (util::isDirectory(path)) {
            // remove_all deletes a link to a folder, never what it points at.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    });
    if (!listed)
        return listed.failure();
    return Json(removed);
}

// Without a library the tally stays at its defaults.
Answer recycleBinInfo(const CommandArgs&, const ProgressSink&) {
    FileTally tally;
    if (const auto library = resolveLibrary())
        tally = tallyFiles(binOf(*library));
    return jsonText(Json{{"count", tally.count}, {"bytes", tally.bytes}});
}

} // namespace

// Only the two commands that move files take the shared DiskSteps; purging and emptying unlink
// directly.
void bindRecycleBinCommands(CommandTable& table, const SharedDiskSteps& steps) {
    table.bind("recycle_file", steps, recycleFileCommand);
    table.bind("restore_recycled_file", steps, restoreRecycledFileCommand);
    table.bind("purge_recycle_bin", purgeRecycleBinCommand);
    table.bind("empty_recycle_bin", emptyRecycleBin);
    table.bind("recycle_bin_info", recycleBinInfo);
}

} // namespace kh::library
