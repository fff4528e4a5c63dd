// The library document on disk: load_data, save_data and export_json. The document is opaque text
// here, except that a stored document that cannot be read is kept aside before it is replaced.
#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace kh::library {

namespace {

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

Result<JsonString> readDocumentText(const std::string& folder, const char* name) {
    auto bytes = util::readFileJsonText(joinPath(folder, name));
    if (!bytes)
        return bytes;
    if (!util::isValidUtf8(*bytes))
        return fail(std::string(name) + " is not valid UTF-8 text.");
    return bytes;
}

// Identity of the library.db this process wrote last. A file that still has it holds the user
// interface's own previous text and needs no check; anything else (another program's file, a
// hand edit, a first save after start) is checked once.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
#ifdef __APPLE__
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtimespec};
#else
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
#endif
}

std::mutex lastSavedMutex;
std::optional<FileIdentity> lastSaved;
// Identity of the library.db this process read last, unchanged while it was read. The store tells
// a save when it could not read that text (it asks to keep the file); otherwise the text was a
// readable document and needs no second reading (a 50 MB library took a second to check).
std::optional<FileIdentity> lastRead;

Answer loadData(const CommandArgs&, const ProgressSink&) {
    const auto folder = resolveLibrary();
    if (!folder)
        return Json("");
    const std::string db = joinPath(*folder, kDocumentFile);
    if (util::pathExists(db)) {
        const auto before = identityOf(db);
        auto text = readDocumentText(*folder, kDocumentFile);
        if (!text)
            return text.failure();
        if (!isBlank(*text)) {
            const auto after = identityOf(db);
            std::lock_guard lock(lastSavedMutex);
            lastRead = before && after && *before == *after ? after : std::nullopt;
            return Json(std::move(*text));
        }
    }
    const std::string old = joinPath(*folder, kOldDocumentFile);
    if (util::pathExists(old)) {
        auto text = readDocumentText(*folder, kOldDocumentFile);
        if (!text)
            return text.failure();
        return Json(std::move(*text));
    }
    return Json("");
}

// The one place a stored document is kept aside before a save replaces it: when the caller asks
// (the window's store read it and lost something: it was damaged, or held a list where records
// belong), and always when it is not blank and cannot be read as JSON at all (damaged by hand, by
// another program, or cut short). The copy goes into Backups, or beside library.db when Backups
// cannot be written; until a copy exists nothing is replaced. A file this process saved itself is
// never copied again.
Status keepPreviousDocument(const std::string& folder, bool asked, const util::DiskSteps& steps) {
    const std::string db = joinPath(folder, kDocumentFile);
    {
        const auto identity = identityOf(db);
        std::lock_guard lock(lastSavedMutex);
        if (identity && lastSaved && *identity == *lastSaved)
            return okStatus();
        if (!asked && identity && lastRead && *identity == *lastRead)
            return okStatus();
    }
    auto bytes = util::readFileBytes(db);
    if (!bytes || isBlank(*bytes))
        return okStatus(); // nothing there to lose
    if (!asked && util::isValidUtf8(*bytes) && nlohmann::json::accept(*bytes))
        return okStatus();
    const std::string name = "library.db.unreadable-" + std::to_string(secondsNow());
    const std::string backups = joinPath(folder, "Backups");
    Status kept = util::createFolders(backups);
    if (kept)
        kept = util::replaceFileAtomically(joinPath(backups, freeFileName(backups, name)), *bytes, {}, steps);
    if (!kept &&
        !util::replaceFileAtomically(joinPath(folder, freeFileName(folder, name)), *bytes, {}, steps))
        return kept;
    return okStatus();
}

Answer saveData(const CommandArgs& args, const ProgressSink&, const util::DiskSteps& steps) {
    const ActiveLibrary active = findActiveLibrary();
    if (active.state == ActiveLibrary::State::None)
        return Json(nullptr);
    // Answering success here would let the user keep typing into a library that is not saved.
    if (active.state == ActiveLibrary::State::Missing)
        return fail(kUnreachableMessage);
    if (auto kept = keepPreviousDocument(active.path, args.flag("keepPrevious"), steps); !kept)
        return kept.failure();
    const std::string db = joinPath(active.path, kDocumentFile);
    if (auto saved = util::replaceFileAtomically(db, args.document("json"), kDocumentTempFile, steps); !saved)
        return saved.failure();
    const auto identity = identityOf(db);
    std::lock_guard lock(lastSavedMutex);
    lastSaved = identity;
    return Json(nullptr);
}

Answer exportJson(const CommandArgs& args, const ProgressSink&) {
    if (auto written = util::writeFileWhole(args.text("dest"), args.text("json")); !written)
        return written.failure();
    return Json(nullptr);
}

} // namespace

void bindDocumentStorageCommands(CommandTable& table, const SharedDiskSteps& steps) {
    table.bind("load_data", loadData);
    table.bind("save_data", steps, saveData);
    table.bind("export_json", exportJson);
}

} // namespace kh::library
