// export_library_zip, peek_library_archive, import_library, start_fresh and export_zip.
#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/library_archive.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/library_placement.h"
#include "core/library/registry.h"
#include "core/library/unfinished_work.h"
#include "core/library/zip_reader.h"
#include "core/platform/platform.h"
#include "core/util/atomic_file.h"
#include "core/util/utf8.h"

namespace kh::library {

namespace {

// Uses the non-creating resolution, so it fails when no usable library exists. It answers JSON
// null on success.
Answer exportLibraryZip(const CommandArgs& args, const ProgressSink& progress, const util::DiskSteps& steps) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail("There is no library to export.");
    if (auto written = writeLibraryArchive(*folder, args.text("dest"), progress, steps); !written)
        return written.failure();
    return Json(nullptr);
}

// Only reads the archive, which is why it is bound without disk steps.
Answer peekArchive(const CommandArgs& args, const ProgressSink&) {
    auto preview = peekLibraryArchive(args.text("zipPath"));
    if (!preview)
        return preview.failure();
    return jsonText(*preview);
}

// Unpacked into a hidden folder beside the destination and renamed into place only when
// complete and registered next: nothing half-made ever shows under a library's name, and work
// a crash cut short is undone on the next start.
Answer importLibrary(const CommandArgs& args, const ProgressSink& progress, const util::DiskSteps& steps) {
    auto parent = parentFolderOrDocuments(args.optionalText("destParent"));
    if (!parent)
        return parent.failure();
    const auto& wished = args.optionalText("name");
    // The wished name is trimmed, and an absent or blank name falls back to the default. dest is
    // then chosen under parent from that base name.
    std::string baseName = wished ? trimWhiteSpace(*wished) : std::string();
    if (baseName.empty())
        baseName = kDefaultLibraryName;
    auto dest = freeFolderName(*parent, baseName);
    if (!dest)
        return dest.failure();
    // An unreadable archive fails before anything is made.
    if (auto readable = ZipReader::open(args.text("zipPath")); !readable)
        return readable.failure();
    // Each failure after recordWork goes through abandonWork with the failure; forgetWork runs
    // only once the library is registered.
    UnfinishedWork work = newWork(UnfinishedWork::Kind::Import);
    work.temp = hiddenSibling(*dest, "import");
    work.target = *dest;
    if (auto recorded = recordWork(work, steps); !recorded)
        return recorded.failure();
    auto unpacked = unpackLibraryArchive(args.text("zipPath"), work.temp, progress, steps);
    if (!unpacked)
        return abandonWork(work, steps, unpacked.failure());
    // The library root may lie inside the temporary folder: with temp "T" and unpacked "T/Lib",
    // inside is "/Lib", and it is reattached to the target after the rename. This relies on
    // unpacked starting with temp.
    const std::string inside = unpacked->substr(work.temp.size());
    // The marker, named with the chosen base name, is written only when the archive brought none.
    if (!hasMarker(*unpacked))
        if (auto written = writeMarker(*unpacked, baseName, steps); !written)
            return abandonWork(work, steps, written.failure());
    if (auto made = ensureSubfolders(*unpacked); !made)
        return abandonWork(work, steps, made.failure());
    // The contents are flushed before the rename and the parent after it, so both are on disk
    // before the library is registered.
    if (auto flushed = util::flushFolder(*unpacked, steps); !flushed)
        return abandonWork(work, steps, flushed.failure());
    if (auto placed = util::renameNoReplace(work.temp, work.target, steps); !placed)
        return abandonWork(work, steps, placed.failure());
    if (auto flushed = util::flushFolder(*parent, steps); !flushed)
        return abandonWork(work, steps, flushed.failure());
    const std::string root = work.target + inside;
    if (auto registered = registerLibrary(root, steps); !registered)
        return abandonWork(work, steps, registered.failure());
    forgetWork(work, steps);
    return jsonText(okStatusOf(root));
}

// The backup archive must be written before the registry forgets the library. The folder itself
// stays on disk, and its path is returned.
Answer startFresh(const CommandArgs& args, const ProgressSink& progress, const util::DiskSteps& steps) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail(kNoLibraryMessage);
    if (auto written = writeLibraryArchive(*folder, args.text("backupDest"), progress, steps); !written)
        return written.failure();
    if (auto forgotten = forgetActiveLibrary(steps); !forgotten)
        return forgotten.failure();
    return Json(util::toValidUtf8(*folder));
}

Answer exportZip(const CommandArgs& args, const ProgressSink& progress, const util::DiskSteps& steps) {
    // Unlike export_library_zip, this creates and registers the default library when none is
    // registered.
    auto folder = resolveOrCreateLibrary(steps);
    if (!folder)
        return folder.failure();
    // The document goes in whole through the temporary file, like every save of library.db;
    // a failure here still leaves the archive of what is on disk.
    (void)util::replaceFileAtomically(joinPath(*folder, kDocumentFile), args.text("json"), kDocumentTempFile,
                                      steps);
    if (auto written = writeLibraryArchive(*folder, args.text("dest"), progress, steps); !written)
        return written.failure();
    return Json(nullptr);
}

} // namespace

void bindLibraryArchiveCommands(CommandTable& table, const SharedDiskSteps& steps) {
    table.bind("export_library_zip", steps, exportLibraryZip);
    table.bind("peek_library_archive", peekArchive);
    table.bind("import_library", steps, importLibrary);
    table.bind("start_fresh", steps, startFresh);
    table.bind("export_zip", steps, exportZip);
}

} // namespace kh::library
