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

Result<std::string> readDocumentText(const std::string& folder, const char* name) {
    auto bytes = util::readFileBytes(joinPath(folder, name));
    if (!bytes)
        return bytes;
    if (!util::isValidUtf8(*bytes))
        return fail(std::string(name) + " is not valid UTF-8 text.");
    return bytes;
}

Answer loadData(const CommandArgs&, const ProgressSink&) {
    const auto folder = resolveLibrary();
    if (!folder)
        return Json("");
    const std::string db = joinPath(*folder, kDocumentFile);
    if (util::pathExists(db)) {
        auto text = readDocumentText(*folder, kDocumentFile);
        if (!text)
            return text.failure();
        if (!isBlank(*text))
            return Json(std::move(*text));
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

// The one place a stored document is kept aside before a save replaces it: when the caller asks
// (the window's store read it and lost something: it was damaged, or held a list where records
// belong), and always when it is not blank and cannot be read as JSON at all (damaged by hand, by
// another program, or cut short). The copy goes into Backups, or beside library.db when Backups
// cannot be written; until a copy exists nothing is replaced. A file this process saved itself is
// never copied again.
Status keepPreviousDocument(const std::string& folder, bool asked) {
    const std::string db = joinPath(folder, kDocumentFile);
    {
        const auto identity = identityOf(db);
        std::lock_guard lock(lastSavedMutex);
        if (identity && lastSaved && *identity == *lastSaved)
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
        kept = util::replaceFileAtomically(joinPath(backups, freeFileName(backups, name)), *bytes);
    if (!kept && !util::replaceFileAtomically(joinPath(folder, freeFileName(folder, name)), *bytes))
        return kept;
    return okStatus();
}

Answer saveData(const CommandArgs& args, const ProgressSink&) {
    const ActiveLibrary active = findActiveLibrary();
    if (active.state == ActiveLibrary::State::None)
        return Json(nullptr);
    // Answering success here would let the user keep typing into a library that is not saved.
    if (active.state == ActiveLibrary::State::Missing)
        return fail(kUnreachableMessage);
    if (auto kept = keepPreviousDocument(active.path, args.flag("keepPrevious")); !kept)
        return kept.failure();
    const std::string db = joinPath(active.path, kDocumentFile);
    if (auto saved = util::replaceFileAtomically(db, args.text("json"), kDocumentTempFile); !saved)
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

void bindDocumentStorageCommands(CommandTable& table) {
    table.bind("load_data", loadData);
    table.bind("save_data", saveData);
    table.bind("export_json", exportJson);
}

} // namespace kh::library
