/*
 * Keeps a JSON journal of folder work beside the registry file and settles each record against the
 * registry's active library. A record is made by newWork, written by recordWork before the work
 * starts, and dropped by forgetWork or closeWork once settleWork reports it done with nothing left
 * behind. settleUnfinishedWork settles every journal record at start-up, but skips those whose
 * process is another one still alive. Each journal change reads the whole list, edits it and
 * rewrites the file, deleting it when the list becomes empty.
 */
#include "core/library/unfinished_work.h"

#include "core/library/file_names.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"

#include "core/util/json.h"
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kh::library {

namespace {

constexpr const char* kJournalFile = "unfinished.json";

using Json = kh::Json;

constexpr std::pair<UnfinishedWork::Kind, const char*> kKindNames[] = {
    {UnfinishedWork::Kind::Move, "move"},
    {UnfinishedWork::Kind::Import, "import"},
    {UnfinishedWork::Kind::Temp, "temp"},
};

Result<std::string> journalPath() {
    auto registry = registryPath();
    if (!registry)
        return registry.failure();
    return std::filesystem::path(*registry).replace_filename(kJournalFile).string();
}

// The kind is written by its name from kKindNames, so a kind missing from the table leaves "kind"
// unset and fromJson later rejects the record. An absent `before` is stored as null, and
// oldIdentity as a [device, inode] array only when present.
Json toJson(const UnfinishedWork& work) {
    Json json;
    for (const auto& [kind, name] : kKindNames)
        if (kind == work.kind)
            json["kind"] = name;
    json["id"] = work.id;
    json["temp"] = work.temp;
    json["target"] = work.target;
    json["old"] = work.old;
    json["trash"] = work.trash;
    json["before"] = work.before ? Json(*work.before) : Json(nullptr);
    json["process"] = work.process;
    if (work.oldIdentity)
        json["oldIdentity"] = Json::array({work.oldIdentity->device, work.oldIdentity->inode});
    return json;
}

// Only a non-object or an unknown kind drops a record; a missing or non-string path field reads as
// an empty string.
std::optional<UnfinishedWork> fromJson(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto text = [&](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    UnfinishedWork work;
    bool known = false;
    for (const auto& [kind, name] : kKindNames)
        if (text("kind") == name) {
            work.kind = kind;
            known = true;
        }
    if (!known)
        return std::nullopt;
    work.id = text("id");
    work.temp = text("temp");
    work.target = text("target");
    work.old = text("old");
    work.trash = text("trash");
    if (const auto process = json.find("process"); process != json.end() && process->is_number_integer())
        work.process = process->get<long>();
    if (const auto before = json.find("before"); before != json.end() && before->is_string())
        work.before = before->get<std::string>();
    // oldIdentity is kept only as exactly two unsigned integers; anything else leaves it empty,
    // and then discardOldFolder never renames the old folder.
    if (const auto id = json.find("oldIdentity"); id != json.end() && id->is_array() && id->size() == 2 &&
                                                  (*id)[0].is_number_unsigned() &&
                                                  (*id)[1].is_number_unsigned())
        work.oldIdentity = FolderIdentity{(*id)[0].get<std::uint64_t>(), (*id)[1].get<std::uint64_t>()};
    return work;
}

// The journal's records; a missing or damaged journal holds none.
std::vector<UnfinishedWork> readJournal() {
    std::vector<UnfinishedWork> records;
    auto path = journalPath();
    if (!path)
        return records;
    auto bytes = util::readFileBytes(*path);
    if (!bytes)
        return records;
    // Parsing without exceptions gives a discarded value for bad text, which is not an array, so a
    // corrupt journal reads as empty.
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_array())
        return records;
    // A record that fromJson rejects is skipped; the others are kept and rewritten by the next
    // journal change.
    for (const auto& item : json)
        if (auto work = fromJson(item))
            records.push_back(std::move(*work));
    return records;
}

Status writeJournal(const std::vector<UnfinishedWork>& records, const util::DiskSteps& steps) {
    auto path = journalPath();
    if (!path)
        return path.failure();
    // An empty list deletes the file rather than writing an empty array, so "no journal" and "no
    // pending work" mean the same.
    if (records.empty())
        return util::removeTree(*path, steps);
    Json json = Json::array();
    for (const auto& work : records)
        json.push_back(toJson(work));
    // error_handler_t::replace makes dump substitute invalid UTF-8 in paths instead of throwing.
    return util::replaceFileAtomically(*path, json.dump(2, ' ', false, Json::error_handler_t::replace), {},
                                       steps);
}

// lstat does not follow links, so a dangling symlink counts as present; an empty path never does.
bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Two absent values match and one absent never does; otherwise each path must be inside the other.
bool samePlace(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b)
        return !a && !b;
    return isInside(*a, *b) && isInside(*b, *a);
}

// Removes `path` with everything in it; a place that stays is noted.
void removeLeftover(const std::string& path, Settled& settled, const util::DiskSteps& steps) {
    // A place already gone counts as removed; only a failed removeTree is reported.
    if (!exists(path))
        return;
    if (!util::removeTree(path, steps))
        settled.leftBehind.push_back(path);
}

Settled settleMove(const UnfinishedWork& work, const std::optional<std::string>& active,
                   const util::DiskSteps& steps) {
    Settled settled;
    // Measured before temp is deleted: a named temp that is already gone means the copy was
    // renamed to target. A move by plain rename has an empty temp and never counts.
    const bool copyPlaced = !work.temp.empty() && !exists(work.temp);
    removeLeftover(work.temp, settled, steps);
    if (samePlace(active, work.target)) {
        // Registered at its new place: only the old folder remains to go.
        if (auto left = discardOldFolder(work, steps))
            settled.leftBehind.push_back(*left);
        return settled;
    }
    // With old gone, old still registered and target marked, the rename finished but registration
    // did not; done is true only if registerLibrary succeeds, otherwise the record stays.
    const bool oldThere = exists(work.old);
    if (!oldThere && samePlace(active, work.old) && hasMarker(work.target)) {
        // Renamed but not yet registered: the library is whole at its new place.
        settled.done = registerLibrary(work.target, steps).ok();
        return settled;
    }
    // Not registered: the old library is the one. A copy renamed into place (the temporary
    // folder is gone) is removed, unless the registry changed since, or it is the old folder
    // itself under another spelling.
    if (copyPlaced && oldThere && exists(work.target) && samePlace(active, work.before) &&
        identityOf(work.target) != identityOf(work.old))
        removeLeftover(work.target, settled, steps);
    return settled;
}

Settled settleImport(const UnfinishedWork& work, const std::optional<std::string>& active,
                     const util::DiskSteps& steps) {
    Settled settled;
    // Measured before removal: temp gone means it was already renamed to target.
    const bool renamed = !exists(work.temp);
    removeLeftover(work.temp, settled, steps);
    if (active && isInside(*active, work.target))
        return settled; // registered: the import is complete
    // The unpacked target is removed only if the rename happened and the registry still names the
    // library active when the work began. `done` is never set false here.
    if (renamed && samePlace(active, work.before))
        removeLeftover(work.target, settled, steps);
    return settled;
}

} // namespace

// lstat's device and inode, widened to 64 bits; an empty or unreadable path gives no identity.
std::optional<FolderIdentity> identityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// `before` and `process` are taken now, so a later settle can tell whether the registry changed
// and whether the owner still runs.
UnfinishedWork newWork(UnfinishedWork::Kind kind) {
    UnfinishedWork work;
    work.kind = kind;
    work.id = util::uniqueName("");
    work.before = readRegistry().activeLibrary;
    work.process = static_cast<long>(::getpid());
    return work;
}

// Appends without checking for a duplicate id; the write's Status is returned so the caller can
// refuse to start.
Status recordWork(const UnfinishedWork& work, const util::DiskSteps& steps) {
    auto records = readJournal();
    records.push_back(work);
    return writeJournal(records, steps);
}

void forgetWork(const UnfinishedWork& work, const util::DiskSteps& steps) {
    auto records = readJournal();
    std::erase_if(records, [&](const UnfinishedWork& record) { return record.id == work.id; });
    (void)writeJournal(records, steps);
}

Settled settleWork(const UnfinishedWork& work, const util::DiskSteps& steps) {
    // The registry is read once, at settle time, so the decision follows what is registered now
    // rather than when the work began.
    const auto active = readRegistry().activeLibrary;
    switch (work.kind) {
    case UnfinishedWork::Kind::Move:
        return settleMove(work, active, steps);
    case UnfinishedWork::Kind::Import:
        return settleImport(work, active, steps);
    case UnfinishedWork::Kind::Temp:
        break;
    }
    // Temp work has no registration step: removing temp settles it, and done stays true.
    Settled settled;
    removeLeftover(work.temp, settled, steps);
    return settled;
}

std::vector<std::string> closeWork(const UnfinishedWork& work, const util::DiskSteps& steps) {
    Settled settled = settleWork(work, steps);
    // Kept otherwise, so the next start tries again.
    if (settled.done && settled.leftBehind.empty())
        forgetWork(work, steps);
    return std::move(settled.leftBehind);
}

// The places left behind are dropped; only the caller's failure is answered.
Failure abandonWork(const UnfinishedWork& work, const util::DiskSteps& steps, Failure failure) {
    (void)closeWork(work, steps);
    return failure;
}

std::vector<std::string> settleUnfinishedWork(const util::DiskSteps& steps) {
    std::vector<std::string> leftBehind;
    auto records = readJournal();
    if (records.empty())
        return leftBehind;
    std::vector<UnfinishedWork> remaining;
    for (auto& work : records) {
        // Work of another program still running (kinhaven-cli beside the window) is its own.
        if (work.process > 0 && work.process != static_cast<long>(::getpid()) &&
            (::kill(static_cast<pid_t>(work.process), 0) == 0 || errno == EPERM)) {
            remaining.push_back(std::move(work));
            continue;
        }
        Settled settled = settleWork(work, steps);
        leftBehind.insert(leftBehind.end(), settled.leftBehind.begin(), settled.leftBehind.end());
        // Unlike closeWork, a record that is done but left places behind is dropped; those places
        // go back to the caller instead.
        if (!settled.done)
            remaining.push_back(std::move(work));
    }
    (void)writeJournal(remaining, steps);
    return leftBehind;
}

// A failed rename answers old and leaves trash untouched; the parent of trash is flushed after the
// rename, before deletion starts.
std::optional<std::string> discardOldFolder(const UnfinishedWork& work, const util::DiskSteps& steps) {
    // Only the folder that was moved, never another that took its name since.
    if (exists(work.old) && work.oldIdentity && identityOf(work.old) == work.oldIdentity &&
        !isInside(work.target, work.old)) {
        // Out of sight first, so a half-deleted folder never shows under the library's name.
        if (!util::renameNoReplace(work.old, work.trash, steps))
            return work.old;
        (void)util::flushFolder(std::filesystem::path(work.trash).parent_path().string(), steps);
    }
    // Trash is removed even when no rename happened in this call, so a deletion cut short earlier
    // resumes here.
    if (exists(work.trash) && !util::removeTree(work.trash, steps))
        return work.trash;
    return std::nullopt;
}

// Trailing slashes are trimmed so "lib/" has parent "" and therefore ".", and "/a/b/" has parent
// "/a"; a lone "/" is kept as it is.
std::string hiddenSibling(const std::string& path, const std::string& purpose) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string parent = std::filesystem::path(trimmed).parent_path().string();
    return joinPath(parent.empty() ? "." : parent, util::uniqueName(".kinhaven-" + purpose + "-"));
}

} // namespace kh::library
