#include "core/library/library_placement.h"

#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/folder_walk.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/platform/platform.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace kh::library {

namespace {

struct CopyState {
    const ProgressSink& progress;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
};

Status copyInto(CopyState& state, const std::string& source, const std::string& target) {
    if (auto made = util::createFolders(target); !made)
        return made;
    DIR* dir = ::opendir(source.c_str());
    if (!dir)
        return fail(util::osError(errno));
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int listError = errno;
    ::closedir(dir);
    if (listError != 0)
        return fail(util::osError(listError));
    for (const auto& name : names) {
        const std::string from = joinPath(source, name);
        const std::string to = joinPath(target, name);
        if (util::isDirectory(from)) {
            if (auto copied = copyInto(state, from, to); !copied)
                return copied;
            continue;
        }
        if (auto copied = util::copyFileContents(from, to); !copied)
            return copied;
        struct stat st {};
        if (::stat(to.c_str(), &st) == 0)
            state.done += static_cast<std::uint64_t>(st.st_size);
        if (state.progress)
            state.progress(std::min(state.done, state.total), state.total);
    }
    return okStatus();
}

std::string displayNameOf(const std::string& name) {
    std::string display = trimWhiteSpace(name);
    return display.empty() ? std::string(kDefaultLibraryName) : display;
}

Answer createLibrary(const CommandArgs& args, const ProgressSink&) {
    auto parent = parentFolderOrDocuments(args.optionalText("parentDir"));
    if (!parent)
        return parent.failure();
    const std::string name = displayNameOf(args.text("name"));
    const std::string folder = joinPath(*parent, cleanFolderName(name));
    if (auto made = initialiseLibrary(folder, name); !made)
        return made.failure();
    if (auto registered = registerLibrary(folder); !registered)
        return registered.failure();
    return jsonText(okStatusOf(folder));
}

Answer moveLibrary(const CommandArgs& args, const ProgressSink& progress) {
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
    if (::rename(folder->c_str(), target.c_str()) != 0) {
        // A library cannot be copied into itself: the copy would list its own growing target.
        if (isInside(target, *folder))
            return fail(util::osError(EINVAL));
        // Another volume (or any other refusal): copy everything, then remove the original.
        if (auto copied = copyFolderTree(*folder, target, progress); !copied)
            return copied.failure();
        std::error_code ec;
        std::filesystem::remove_all(*folder, ec);
        if (ec)
            return fail(util::osError(ec.value()));
    }
    if (auto registered = registerLibrary(target); !registered)
        return registered.failure();
    return jsonText(okStatusOf(target));
}

Answer renameLibrary(const CommandArgs& args, const ProgressSink&) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail("There is no library to rename.");
    const std::string name = displayNameOf(args.text("name"));
    std::string trimmed = *folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string parent = std::filesystem::path(trimmed).parent_path().string();
    if (parent.empty() || !lastComponent(trimmed))
        return fail("The library path looks invalid.");
    const std::string target = joinPath(parent, cleanFolderName(name));
    if (!samePath(target, *folder)) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0)
            return fail("A folder with that name already exists in this location.");
        if (::rename(folder->c_str(), target.c_str()) != 0)
            return fail(util::osError(errno));
    }
    MarkerRecord marker;
    marker.name = name;
    const auto previous = readMarker(target);
    marker.createdAt = previous ? previous->createdAt : secondsNow();
    if (auto written = util::replaceFileAtomically(joinPath(target, kMarkerFile), serializeMarker(marker));
        !written)
        return written.failure();
    if (auto registered = registerLibrary(target); !registered)
        return registered.failure();
    return jsonText(okStatusOf(target));
}

} // namespace

Status copyFolderTree(const std::string& source, const std::string& target, const ProgressSink& progress) {
    CopyState state{progress, progress ? tallyFiles(source).bytes : 0};
    return copyInto(state, source, target);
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

void bindLibraryPlacementCommands(CommandTable& table) {
    table.bind("create_library", createLibrary);
    table.bind("move_library", moveLibrary);
    table.bind("rename_library", renameLibrary);
}

} // namespace kh::library
