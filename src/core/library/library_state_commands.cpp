// The commands on the library's state: library_status, library_info, verify_library,
// set_active_library and base_dir.
#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/folder_walk.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/library/unfinished_work.h"
#include "core/platform/platform.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kh::library {

namespace {

// Joins a standard subfolder name onto the library folder and forces the result to valid UTF-8 so
// it can go straight into a JSON answer.
std::string pathText(const std::string& folder, const char* sub) {
    return util::toValidUtf8(joinPath(folder, sub));
}

// Answers JSON text in one of three shapes: "ok" with what okStatusOf builds, "missing" with the
// registered path and a label, or {"state":"none"}. Unfinished work is settled before the active
// library is looked up, whichever state then results, but the places it left behind are reported
// only in the ok state.
Answer libraryStatus(const CommandArgs&, const ProgressSink&, const util::DiskSteps& steps) {
    // The application asks this first on every start: work a crash cut short is settled now.
    const std::vector<std::string> leftBehind = settleUnfinishedWork(steps);
    const ActiveLibrary active = findActiveLibrary();
    switch (active.state) {
    case ActiveLibrary::State::Ok: {
        Json status = okStatusOf(active.path);
        // Places that could not be removed are reported once, so the user can remove them.
        if (!leftBehind.empty()) {
            // The key is added only when the list is non-empty, so an ok status with nothing left
            // behind carries no leftBehind key at all.
            status["leftBehind"] = Json::array();
            for (const auto& place : leftBehind)
                status["leftBehind"].push_back(util::toValidUtf8(place));
        }
        return jsonText(status);
    }
    case ActiveLibrary::State::Missing: {
        Json status;
        status["state"] = "missing";
        status["path"] = util::toValidUtf8(active.path);
        // A label stored with the registration takes precedence; only without one is a label
        // derived from the path by the platform.
        status["label"] =
            util::toValidUtf8(active.label ? *active.label : platform::locationLabel(active.path));
        return jsonText(status);
    }
    case ActiveLibrary::State::None:
        break;
    }
    // Reached only from State::None, where the switch breaks out.
    return jsonText(Json{{"state", "none"}});
}

// Reports the resolved library without creating one; {"present":false} when none resolves.
Answer libraryInfo(const CommandArgs&, const ProgressSink&) {
    const auto folder = resolveLibrary();
    if (!folder)
        return jsonText(Json{{"present", false}});
    const auto marker = readMarker(*folder);
    Json info;
    info["present"] = true;
    info["path"] = util::toValidUtf8(*folder);
    // An unreadable marker still answers present: name becomes an empty string while version
    // becomes null, so the two fields signal it differently.
    info["name"] = marker ? marker->name : std::string();
    info["label"] = util::toValidUtf8(platform::locationLabel(*folder));
    info["version"] = marker ? Json(marker->version) : Json(nullptr);
    info["photos"] = pathText(*folder, "Photos");
    info["documents"] = pathText(*folder, "Documents");
    info["backups"] = pathText(*folder, "Backups");
    info["exports"] = pathText(*folder, "Exports");
    return jsonText(info);
}

// Whether library.db holds a document: missing or unreadable → false, blank → true (a new library),
// otherwise it must parse as JSON.
bool documentLooksHealthy(const std::string& folder) {
    // Bytes that are not valid UTF-8 count as unhealthy even before any JSON check.
    auto text = util::readFileBytes(joinPath(folder, kDocumentFile));
    if (!text || !util::isValidUtf8(*text))
        return false;
    // Blank means every byte is whitespace, e.g. "\n  \n"; a zero-byte file also passes, since
    // all_of over no characters is true.
    const bool blank = std::all_of(text->begin(), text->end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    // accept only checks the syntax and builds no value, so any well-formed JSON passes, not just
    // an object.
    return blank || nlohmann::json::accept(*text);
}

// Unlike library_info, fails when no library resolves. The two counts come from the Photos and
// Documents subfolders, libraryBytes from tallying the library folder itself, and freeBytes is
// null when the platform cannot tell.
Answer verifyLibrary(const CommandArgs&, const ProgressSink&) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail(kNoLibraryMessage);
    const auto marker = readMarker(*folder);
    const auto free = platform::freeBytes(*folder);
    Json report;
    report["path"] = util::toValidUtf8(*folder);
    report["dbOk"] = documentLooksHealthy(*folder);
    report["markerOk"] = marker.has_value();
    report["version"] = marker ? Json(marker->version) : Json(nullptr);
    report["photoCount"] = tallyFiles(joinPath(*folder, "Photos")).count;
    report["documentCount"] = tallyFiles(joinPath(*folder, "Documents")).count;
    report["libraryBytes"] = tallyFiles(*folder).bytes;
    report["freeBytes"] = free ? Json(*free) : Json(nullptr);
    return jsonText(report);
}

// Accepts either the library folder or any regular file inside it, which is replaced by its parent
// before the marker check. The marker check comes first, so a folder without one is never given
// subfolders or registered.
Answer setActiveLibrary(const CommandArgs& args, const ProgressSink&, const util::DiskSteps& steps) {
    std::string folder = args.text("path");
    // The user may pick the marker file itself.
    if (util::isRegularFile(folder))
        folder = std::filesystem::path(folder).parent_path().string();
    if (!hasMarker(folder))
        return fail("That folder isn't a Kinhaven library — no Library.hearth file was found inside it.");
    (void)ensureSubfolders(folder);
    // Only after the registry write succeeds is the ok status answered; a failed write answers its
    // own failure instead.
    if (auto registered = registerLibrary(folder, steps); !registered)
        return registered.failure();
    return jsonText(okStatusOf(folder));
}

// Unlike the other commands here, this one may create a library, and it answers the folder as a
// bare JSON string rather than through jsonText.
Answer baseDir(const CommandArgs&, const ProgressSink&, const util::DiskSteps& steps) {
    auto folder = resolveOrCreateLibrary(steps);
    if (!folder)
        return folder.failure();
    return Json(util::toValidUtf8(*folder));
}

} // namespace

// The commands that take DiskSteps are bound with the shared steps; library_info and
// verify_library take none and are bound without them.
void bindLibraryStateCommands(CommandTable& table, const SharedDiskSteps& steps) {
    table.bind("library_status", steps, libraryStatus);
    table.bind("library_info", libraryInfo);
    table.bind("verify_library", verifyLibrary);
    table.bind("set_active_library", steps, setActiveLibrary);
    table.bind("base_dir", steps, baseDir);
}

} // namespace kh::library
