// export_library_zip, peek_library_archive, import_library, start_fresh and export_zip.
#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/library_archive.h"
#include "core/library/library_core.h"
#include "core/library/library_folder.h"
#include "core/library/library_placement.h"
#include "core/library/registry.h"
#include "core/platform/platform.h"
#include "core/util/atomic_file.h"
#include "core/util/utf8.h"

namespace kh::library {

namespace {

Answer exportLibraryZip(const CommandArgs& args, const ProgressSink& progress) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail("There is no library to export.");
    if (auto written = writeLibraryArchive(*folder, args.text("dest"), progress); !written)
        return written.failure();
    return Json(nullptr);
}

Answer peekArchive(const CommandArgs& args, const ProgressSink&) {
    auto preview = peekLibraryArchive(args.text("zipPath"));
    if (!preview)
        return preview.failure();
    return jsonText(*preview);
}

Answer importLibrary(const CommandArgs& args, const ProgressSink& progress) {
    auto parent = parentFolderOrDocuments(args.optionalText("destParent"));
    if (!parent)
        return parent.failure();
    const auto& wished = args.optionalText("name");
    std::string baseName = wished ? trimWhiteSpace(*wished) : std::string();
    if (baseName.empty())
        baseName = kDefaultLibraryName;
    auto dest = freeFolderName(*parent, baseName);
    if (!dest)
        return dest.failure();
    auto root = unpackLibraryArchive(args.text("zipPath"), *dest, progress);
    if (!root)
        return root.failure();
    if (!hasMarker(*root))
        if (auto written = writeMarker(*root, baseName); !written)
            return written.failure();
    if (auto made = ensureSubfolders(*root); !made)
        return made.failure();
    if (auto registered = registerLibrary(*root); !registered)
        return registered.failure();
    return jsonText(okStatusOf(*root));
}

Answer startFresh(const CommandArgs& args, const ProgressSink& progress) {
    const auto folder = resolveLibrary();
    if (!folder)
        return fail(kNoLibraryMessage);
    if (auto written = writeLibraryArchive(*folder, args.text("backupDest"), progress); !written)
        return written.failure();
    if (auto forgotten = forgetActiveLibrary(); !forgotten)
        return forgotten.failure();
    return Json(util::toValidUtf8(*folder));
}

Answer exportZip(const CommandArgs& args, const ProgressSink& progress) {
    auto folder = resolveOrCreateLibrary();
    if (!folder)
        return folder.failure();
    // The document goes in whole through the temporary file, like every save of library.db;
    // a failure here still leaves the archive of what is on disk.
    (void)util::replaceFileAtomically(joinPath(*folder, kDocumentFile), args.text("json"), kDocumentTempFile);
    if (auto written = writeLibraryArchive(*folder, args.text("dest"), progress); !written)
        return written.failure();
    return Json(nullptr);
}

} // namespace

void bindLibraryArchiveCommands(CommandTable& table) {
    table.bind("export_library_zip", exportLibraryZip);
    table.bind("peek_library_archive", peekArchive);
    table.bind("import_library", importLibrary);
    table.bind("start_fresh", startFresh);
    table.bind("export_zip", exportZip);
}

} // namespace kh::library
