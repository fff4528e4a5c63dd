// The file commands: import_document, write_binary, read_file_base64, list_library_photos,
// paths_exist, open_in_file_manager and zip_files.
#include "core/library/active_library.h"
#include "core/library/file_names.h"
#include "core/library/library_core.h"
#include "core/library/zip_writer.h"
#include "core/platform/platform.h"
#include "core/util/base64.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace kh::library {

namespace {

// Any category other than "Photos" files the copy under Documents.
Answer importDocument(const CommandArgs& args, const ProgressSink&) {
    auto library = resolveOrCreateLibrary();
    if (!library)
        return library.failure();
    const std::string folder = joinPath(*library, args.text("category") == "Photos" ? "Photos" : "Documents");
    if (auto made = util::createFolders(folder); !made)
        return made.failure();
    // Trailing slashes are ignored, so "/tmp/scan/" gives "scan"; "" or a root fails.
    const auto name = lastComponent(args.text("sourcePath"));
    if (!name)
        return fail("Invalid source file name");
    // Never overwrites: with "scan.pdf" already there, the copy becomes "scan (1).pdf".
    const std::string dest = joinPath(folder, freeFileName(folder, *name));
    if (auto copied = util::copyFileContents(args.text("sourcePath"), dest); !copied)
        return copied.failure();
    return Json(util::toValidUtf8(dest));
}

Answer writeBinary(const CommandArgs& args, const ProgressSink&) {
    const auto& bytes = args.bytes("bytes");
    // Views the argument bytes as characters without copying them.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto written = util::writeFileWhole(args.text("dest"), view); !written)
        return written.failure();
    return Json(nullptr);
}

Answer readFileBase64(const CommandArgs& args, const ProgressSink&) {
    auto bytes = util::readFileBytes(args.text("path"));
    if (!bytes)
        return bytes.failure();
    // The whole file is read into memory before encoding.
    return Json(util::encodeBase64(*bytes));
}

// Extensions are compared case-insensitively: "IMG.JPG" matches, ".png" has no extension and
// "a.png.txt" does not match.
bool isPhotoName(const std::string& name) {
    auto extension = splitExtension(name).extension;
    if (!extension)
        return false;
    std::transform(extension->begin(), extension->end(), extension->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return *extension == "jpg" || *extension == "jpeg" || *extension == "png";
}

// A missing library or Photos folder gives an empty list, not a failure; the answer is a JSON
// string holding the array, unlike pathsExist, which returns the array itself.
Answer listLibraryPhotos(const CommandArgs&, const ProgressSink&) {
    Json paths = Json::array();
    const auto library = resolveLibrary();
    if (!library)
        return jsonText(paths);
    const std::string folder = joinPath(*library, "Photos");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return jsonText(paths);
    // Listed in the order the system gives; callers match paths, they do not show this order.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Names are filtered by extension first, so only matching entries cost an isRegularFile
        // check.
        if (name == "." || name == ".." || !isPhotoName(name))
            continue;
        const std::string path = joinPath(folder, name);
        if (util::isRegularFile(path))
            paths.push_back(util::toValidUtf8(path));
    }
    ::closedir(dir);
    return jsonText(paths);
}

Answer pathsExist(const CommandArgs& args, const ProgressSink&) {
    Json answer = Json::array();
    // One boolean per requested path, in the same order.
    for (const auto& path : args.textList("paths"))
        answer.push_back(util::pathExists(path));
    return answer;
}

Answer openInFileManager(const CommandArgs& args, const ProgressSink&) {
    if (auto started = platform::openWithSystem(args.text("path")); !started)
        return started.failure();
    return Json(nullptr);
}

Answer zipFiles(const CommandArgs& args, const ProgressSink& progress) {
    auto writer = ZipWriter::create(args.text("dest"));
    if (!writer)
        return writer.failure();
    // Text files are added before the files copied from disk.
    for (const auto& [name, text] : args.pairs("textFiles"))
        if (auto added = (*writer)->addBytes(name, text); !added)
            return added.failure();
    for (const auto& [name, source] : args.pairs("filePaths")) {
        // Attachments whose file has gone (deleted, or a folder) are left out without a word.
        if (!util::isRegularFile(source))
            continue;
        if (auto added = (*writer)->addFile(name, source); !added)
            return added.failure();
    }
    std::function<void(double)> report;
    if (progress)
        report = [&](double done) {
            progress(static_cast<std::uint64_t>(done * 1000), 1000);
        };
    if (auto closed = (*writer)->close(report); !closed)
        return closed.failure();
    return Json(nullptr);
}

} // namespace

// These names are the command strings callers send to the table.
void bindLibraryFileCommands(CommandTable& table) {
    table.bind("import_document", importDocument);
    table.bind("write_binary", writeBinary);
    table.bind("read_file_base64", readFileBase64);
    table.bind("list_library_photos", listLibraryPhotos);
    table.bind("paths_exist", pathsExist);
    table.bind("open_in_file_manager", openInFileManager);
    table.bind("zip_files", zipFiles);
}

} // namespace kh::library
