#include "core/library/library_placement.h"

#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/folder_walk.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/library/unfinished_work.h"
#include "core/platform/platform.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace kh::library {

namespace {

struct CopyState {
    const util::DiskSteps& steps;
    const ProgressSink& progress;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
};

Status copyInto(CopyState& state, const std::string& source, const std::string& target, bool top) {
    if (auto made = util::createFolders(target); !made)
        return made;
    auto listed = util::listFolder(source);
    if (!listed)
        return listed.failure();
    std::vector<std::string>& names = *listed;
    // The marker goes last: until the copy is complete it is no library.
    if (top)
        std::stable_partition(names.begin(), names.end(),
                              [](const std::string& n) { return n != kMarkerFile; });
    for (const auto& name : names) {
        const std::string from = joinPath(source, name);
        const std::string to = joinPath(target, name);
        if (util::isDirectory(from)) {
            if (auto copied = copyInto(state, from, to, false); !copied)
                return copied;
            continue;
        }
        if (auto copied = util::copyFileDurably(from, to, state.steps); !copied)
            return copied;
        struct stat st {};
        if (::stat(to.c_str(), &st) == 0)
            state.done += static_cast<std::uint64_t>(st.st_size);
        if (state.progress)
            state.progress(std::min(state.done, state.total), state.total);
    }
    return util::flushFolder(target, state.steps);
}

std::string displayNameOf(const std::string& name) {
    std::string display = trimWhiteSpace(name);
    return display.empty() ? std::string(kDefaultLibraryName) : display;
}

std::string parentOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return std::filesystem::path(trimmed).parent_path().string();
}

Answer createLibrary(const CommandArgs& args, const ProgressSink&, const util::DiskSteps& steps) {
    auto parent = parentFolderOrDocuments(args.optionalText("parentDir"));
    if (!parent)
        return parent.failure();
    const std::string name = displayNameOf(args.text("name"));
    const std::string folder = joinPath(*parent, cleanFolderName(name));
    if (auto made = initialiseLibrary(folder, name, steps); !made)
        return made.failure();
    if (auto registered = registerLibrary(folder, steps); !registered)
        return registered.failure();
    return jsonText(okStatusOf(folder));
}

// Gives the library folder its new place by a rename, then `finish` (write the marker, register).
// When `finish` fails the folder is renamed back, so the registry still names a whole library;
// should that fail too, the record stays and the next start registers the folder where it is.
// The work must be recorded; it is forgotten when done. A failed rename is answered as a value,
// with nothing changed and the record kept (the caller may go on another way).
Result<Status> placeByRename(const UnfinishedWork& work, const util::DiskSteps& steps,
                             const std::function<Status()>& finish) {
    if (auto renamed = util::renameNoReplace(work.old, work.target, steps); !renamed)
        return renamed;
    (void)util::flushFolder(parentOf(work.target), steps);
    if (auto finished = finish(); !finished) {
        if (util::renameNoReplace(work.target, work.old, steps))
            forgetWork(work, steps);
        return finished.failure();
    }
    forgetWork(work, steps);
    return okStatus();
}

UnfinishedWork recordedMove(const std::string& old, const std::string& target) {
    UnfinishedWork work = newWork(UnfinishedWork::Kind::Move);
    work.old = old;
    work.target = target;
    work.oldIdentity = identityOf(old);
    work.temp = hiddenSibling(target, "move");
    work.trash = hiddenSibling(old, "old");
    return work;
}

// Another volume: copy into a hidden folder beside the target, flush it, rename it into place,
// register it, and only then delete the old folder. Until the registration the old library is
// the registered one and the copy is undone; after it, the new one is.
Answer moveByCopy(const UnfinishedWork& work, const util::DiskSteps& steps, const ProgressSink& progress) {
    if (auto copied = copyFolderTree(work.old, work.temp, progress, steps); !copied)
        return abandonWork(work, steps, copied.failure());
    if (auto placed = util::renameNoReplace(work.temp, work.target, steps); !placed)
        return abandonWork(work, steps, placed.failure());
    if (auto flushed = util::flushFolder(parentOf(work.target), steps); !flushed)
        return abandonWork(work, steps, flushed.failure());
    if (auto registered = registerLibrary(work.target, steps); !registered)
        return abandonWork(work, steps, registered.failure());
    // The move is done. An old folder that cannot be deleted is reported, not a failure, and
    // the next start tries again.
    Json status = okStatusOf(work.target);
    if (auto left = discardOldFolder(work, steps))
        status["leftBehind"] = Json::array({util::toValidUtf8(*left)});
    else
        forgetWork(work, steps);
    return jsonText(status);
}

Answer moveLibrary(const CommandArgs& args, const ProgressSink& progress, const util::DiskSteps& steps) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail("There is no library to move.");
    const auto component = lastComponent(*folder);
    if (!component)
        return fail("The library path looks invalid.");
    const std::string target = joinPath(args.text("destParent"), *component);
    if (samePath(target, *folder))
        return jsonText(okStatusOf(*folder));
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return fail("A folder with the same name already exists in that location.");
    const UnfinishedWork work = recordedMove(*folder, target);
    if (auto recorded = recordWork(work, steps); !recorded)
        return recorded.failure();
    auto renamed = placeByRename(work, steps, [&] { return registerLibrary(target, steps); });
    if (!renamed)
        return renamed.failure();
    if (renamed->ok())
        return jsonText(okStatusOf(target));
    // A library cannot be copied into itself: the copy would list its own growing target.
    if (isInside(target, *folder)) {
        forgetWork(work, steps);
        return fail(util::osError(EINVAL));
    }
    return moveByCopy(work, steps, progress);
}

Answer renameLibrary(const CommandArgs& args, const ProgressSink&, const util::DiskSteps& steps) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail("There is no library to rename.");
    const std::string name = displayNameOf(args.text("name"));
    const std::string parent = parentOf(*folder);
    if (parent.empty() || !lastComponent(*folder))
        return fail("The library path looks invalid.");
    const std::string target = joinPath(parent, cleanFolderName(name));
    const auto finish = [&]() -> Status {
        MarkerRecord marker;
        marker.name = name;
        const auto previous = readMarker(target);
        marker.createdAt = previous ? previous->createdAt : secondsNow();
        if (auto written = util::replaceFileAtomically(joinPath(target, kMarkerFile), serializeMarker(marker),
                                                       {}, steps);
            !written)
            return written;
        return registerLibrary(target, steps);
    };
    if (samePath(target, *folder)) {
        if (auto finished = finish(); !finished)
            return finished.failure();
        return jsonText(okStatusOf(target));
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return fail("A folder with that name already exists in this location.");
    const UnfinishedWork work = recordedMove(*folder, target);
    if (auto recorded = recordWork(work, steps); !recorded)
        return recorded.failure();
    auto renamed = placeByRename(work, steps, finish);
    if (!renamed)
        return renamed.failure();
    if (!renamed->ok()) {
        forgetWork(work, steps);
        return renamed->failure();
    }
    return jsonText(okStatusOf(target));
}

} // namespace

Status copyFolderTree(const std::string& source, const std::string& target, const ProgressSink& progress,
                      const util::DiskSteps& steps) {
    CopyState state{steps, progress, progress ? tallyFiles(source).bytes : 0};
    return copyInto(state, source, target, true);
}

Result<std::string> parentFolderOrDocuments(const std::optional<std::string>& given) {
    if (given && !trimWhiteSpace(*given).empty())
        return *given;
    auto documents = platform::documentsFolder();
    if (!documents)
        return fail("Could not locate your Documents folder: " + documents.error());
    return *documents;
}

bool samePath(const std::string& a, const std::string& b) {
    return isInside(a, b) && isInside(b, a);
}

void bindLibraryPlacementCommands(CommandTable& table, const SharedDiskSteps& steps) {
    table.bind("create_library", steps, createLibrary);
    table.bind("move_library", steps, moveLibrary);
    table.bind("rename_library", steps, renameLibrary);
}

} // namespace kh::library
