/*
 * Finds the library folder that each command works in. findActiveLibrary reads the registry first;
 * a registered path counts only while its marker is present, and otherwise it is reported as
 * Missing rather than replaced. Only when nothing is registered does it look in Documents for the
 * earlier library folder, make that folder usable and register it. resolveLibrary and
 * resolveOrCreateLibrary both build on that result. The second makes and registers a default
 * library only in the None state, and never over a Missing one.
 */
#include "core/library/active_library.h"

#include "core/library/file_names.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/platform/platform.h"
#include "core/util/file_io.h"
#include "core/util/json.h"
#include "core/util/utf8.h"

namespace kh::library {

namespace {

constexpr const char* kEarlierFolder = "Hearthway";

} // namespace

std::optional<std::string> adoptEarlierLibrary() {
    auto documents = platform::documentsFolder();
    if (!documents)
        return std::nullopt;
    const std::string candidate = joinPath(*documents, kEarlierFolder);
    const std::string db = joinPath(candidate, kDocumentFile);
    const std::string oldDb = joinPath(candidate, kOldDocumentFile);
    const bool hasDb = util::pathExists(db);
    const bool hasOldDb = util::pathExists(oldDb);
    const bool marked = hasMarker(candidate);
    // A folder counts as an earlier library only if it holds the current document file, the
    // old-named document file or a marker; with none of the three it is left untouched.
    if (!hasDb && !hasOldDb && !marked)
        return std::nullopt;
    // Each step is best effort: the folder is adopted even if one of them fails.
    (void)ensureSubfolders(candidate);
    if (!marked)
        (void)writeMarker(candidate, kDefaultLibraryName);
    // The old document is copied, not moved, and only when no current document exists, so an
    // existing current document is never overwritten.
    if (!hasDb && hasOldDb)
        (void)util::copyFileContents(oldDb, db);
    return candidate;
}

ActiveLibrary findActiveLibrary() {
    const Registry registry = readRegistry();
    if (registry.activeLibrary) {
        const std::string& path = *registry.activeLibrary;
        if (hasMarker(path))
            return {ActiveLibrary::State::Ok, path, registry.label};
        return {ActiveLibrary::State::Missing, path, registry.label};
    }
    if (auto adopted = adoptEarlierLibrary()) {
        (void)registerLibrary(*adopted);
        return {ActiveLibrary::State::Ok, *adopted, std::nullopt};
    }
    return {};
}

std::optional<std::string> resolveLibrary() {
    ActiveLibrary active = findActiveLibrary();
    if (active.state != ActiveLibrary::State::Ok)
        return std::nullopt;
    return std::move(active.path);
}

Result<std::string> resolveOrCreateLibrary(const util::DiskSteps& steps) {
    ActiveLibrary active = findActiveLibrary();
    if (active.state == ActiveLibrary::State::Ok)
        return std::move(active.path);
    // A registered but unreachable library yields an error instead of a new library, so a
    // disconnected drive never leads to a second library replacing the registered one.
    if (active.state == ActiveLibrary::State::Missing)
        return fail(kUnreachableMessage);
    auto documents = platform::documentsFolder();
    if (!documents)
        return fail("Could not locate your Documents folder: " + documents.error());
    const std::string folder = joinPath(*documents, kDefaultLibraryName);
    // The folder is made before it is registered; if registration fails, the made folder stays on
    // disk unregistered.
    if (auto made = initialiseLibrary(folder, kDefaultLibraryName, steps); !made)
        return made.failure();
    if (auto registered = registerLibrary(folder, steps); !registered)
        return registered.failure();
    return folder;
}

// name is empty when the marker cannot be read; path and label go through toValidUtf8 so the JSON
// always holds valid UTF-8 text.
kh::Json okStatusOf(const std::string& folder) {
    const auto marker = readMarker(folder);
    kh::Json status;
    status["state"] = "ok";
    status["path"] = util::toValidUtf8(folder);
    status["label"] = util::toValidUtf8(platform::locationLabel(folder));
    status["name"] = marker ? marker->name : std::string();
    return status;
}

} // namespace kh::library
