// Library archives against real folders and real ZIP files: the exact layout written, what the
// reader accepts and refuses, import step by step, start_fresh and export_zip.
#include "archive_support.h"
#include "library_fixture.h"

#include "core/library/library_archive.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using kh::library::Json;

namespace {

// Fixture that adds a second temporary folder, `work`, apart from the home that holds the library.
// Archives and import destinations go there unless a test deliberately places them inside the
// library.
class LibraryArchive : public kh::test::LibraryTest {
protected:
    kh::test::TempDir work;
    // Every test reuses the same default archive path. Cases that need several archives at once
    // pass distinct names.
    fs::path zip(const std::string& name = "library.zip") const { return work.path() / name; }

    // A library with content in every place the layout rule distinguishes.
    fs::path richLibrary() {
        // makeLibrary both initialises and registers the folder, so this library becomes the
        // active one that export reads. The import test later expects the name "The Family" back
        // from the archived marker.
        const fs::path lib = makeLibrary(home.path() / "Family", "The Family");
        kh::test::writeFile(lib / "library.db", R"({"people":[]})");
        // These 70000 bytes are counted twice in the progress totals: once for a.jpg and once more
        // through Documents/link.jpg, which points at it.
        kh::test::writeFile(lib / "Photos" / "a.jpg", std::string(70000, 'j'));
        fs::create_directories(lib / "Photos" / "Backups");
        // A Backups folder below Photos is exported; only the top-level Backups folder is left
        // out.
        kh::test::writeFile(lib / "Photos" / "Backups" / "b.jpg", "deep backups folder goes in");
        // Neither the Recycle Bin contents nor the top-level Backups contents may appear in the
        // archive.
        kh::test::writeFile(lib / "Recycle Bin" / "1__old.pdf", "left out");
        kh::test::writeFile(lib / "Backups" / "older.zip", "left out");
        kh::test::writeFile(lib / ".hidden", "hidden files go in");
        // The export follows a link to a file, so its target's bytes are stored under the link's
        // name.
        fs::create_symlink(lib / "Photos" / "a.jpg", lib / "Documents" / "link.jpg");
        // A dangling link and a linked folder (PhotosLink) are both absent from the expected
        // entries.
        fs::create_symlink(lib / "nowhere", lib / "Documents" / "dangling");
        fs::create_directory_symlink(lib / "Photos", lib / "PhotosLink");
        return lib;
    }
};

// Checks the set of entry names, that no name repeats, folder-before-contents order and the final
// progress report. When Info-ZIP is present, it also checks each entry's mode bits, timestamp and
// method.
TEST_F(LibraryArchive, ExportWritesTheLayoutWithFixedSettings) {
    const fs::path lib = richLibrary();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const auto progress = [&](std::uint64_t done, std::uint64_t total) {
        reports.emplace_back(done, total);
    };
    ASSERT_TRUE(table->call("export_library_zip", {{"dest", zip().string()}}, progress).ok());

    const auto names = kh::test::entryNames(zip());
    const std::set<std::string> got(names.begin(), names.end());
    // Recycle Bin and Backups have no folder entry at all. Thumbnails/ and Exports/ still appear
    // as entries for empty folders.
    const std::set<std::string> expected = {"Library.hearth",
                                            "library.db",
                                            ".hidden",
                                            "Photos/",
                                            "Photos/a.jpg",
                                            "Photos/Backups/",
                                            "Photos/Backups/b.jpg",
                                            "Documents/",
                                            "Documents/link.jpg",
                                            "Thumbnails/",
                                            "Exports/"};
    EXPECT_EQ(got, expected);
    // The set comparison would hide a duplicate entry, so the raw count is compared as well.
    EXPECT_EQ(names.size(), expected.size()) << "no entry twice";
    // Depth-first: a folder's own entry comes before its contents.
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name);
    };
    // Iterator order stands for archive position. Presence was already proven by the set check, so
    // neither side is end().
    EXPECT_LT(at("Photos/"), at("Photos/a.jpg"));
    EXPECT_LT(at("Photos/Backups/"), at("Photos/Backups/b.jpg"));
    ASSERT_FALSE(reports.empty());
    // The last report must have done equal to total, i.e. the progress reached 100%.
    EXPECT_EQ(reports.back().first, reports.back().second);
    // The total counts file bytes only: 70000 (a.jpg) + 27 (b.jpg) + 18 (.hidden) + 13
    // (library.db) + 70000 (link.jpg) + the marker's size. Folders and left-out files add nothing.
    EXPECT_EQ(reports.back().second,
              70000u + 27 + 18 + 13 + 70000 + kh::test::readFile(lib / "Library.hearth").size());

    const auto unzip = kh::test::infoZipTool("unzip");
    const auto zipinfo = kh::test::infoZipTool("zipinfo");
    // The libzip-based checks above have already run when this skip happens.
    if (unzip.empty() || zipinfo.empty())
        GTEST_SKIP() << "unzip/zipinfo are not installed; the archive was checked with libzip only";
    // unzip -t reads every entry and verifies its CRC, exiting non-zero on any failure.
    const auto test = kh::test::runProcess(unzip, {"-t", zip().string()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    // -T prints timestamps as yyyymmdd.hhmmss, which makes the fixed-date check below a plain
    // substring search.
    const auto info = kh::test::runProcess(zipinfo, {"-l", "-T", zip().string()});
    ASSERT_EQ(info.status, 0) << info.err;
    std::istringstream lines(info.out);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only entry lines carry the " unx " host-system column. Header and summary lines are
        // skipped, and entries recorded as made on another system would not be counted.
        if (line.find(" unx ") == std::string::npos)
            continue;
        ++entries;
        const bool folder = line.back() == '/';
        // Modes are fixed: 0755 for folders and 0644 for files, whatever the source permissions
        // were.
        EXPECT_TRUE(line.starts_with(folder ? "drwxr-xr-x" : "-rw-r--r--")) << line;
        // Every entry carries the earliest DOS date, 1980-01-01 00:00, so the archive does not
        // depend on the files' own times.
        EXPECT_NE(line.find("19800101.000000"), std::string::npos) << line;
        if (!folder) {
            // Files must be deflated at normal level. Folder entries hold no data, so their method
            // is not checked.
            EXPECT_NE(line.find(" defN "), std::string::npos) << line;
        }
    }
    // Matching the count proves zipinfo listed every expected entry, not just that the lines it
    // did list were well formed.
    EXPECT_EQ(entries, static_cast<int>(expected.size())) << info.out;
}

// The archive is written inside the library's own Exports folder. It must not pick itself up, yet
// the Exports/ folder entry stays.
TEST_F(LibraryArchive, ExportIntoTheLibraryItselfLeavesTheArchiveOut) {
    const fs::path lib = richLibrary();
    const fs::path dest = lib / "Exports" / "backup.zip";
    ASSERT_TRUE(value("export_library_zip", {{"dest", dest.string()}}).is_null());
    const auto names = kh::test::entryNames(dest);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Exports/backup.zip"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Exports/"), 1);
}

// "My Kinhaven Profile" and "... 2" already exist, so an import with a null name must take "...
// 3".
TEST_F(LibraryArchive, ImportOfAnExportMakesTheNextFreeFolderAndSwitchesToIt) {
    const fs::path lib = richLibrary();
    ASSERT_TRUE(value("export_library_zip", {{"dest", zip().string()}}).is_null());
    const fs::path parent = work.path() / "parent";
    fs::create_directories(parent / "My Kinhaven Profile");
    fs::create_directories(parent / "My Kinhaven Profile 2");
    std::vector<std::uint64_t> done;
    auto answer = table->call(
        "import_library", {{"zipPath", zip().string()}, {"destParent", parent.string()}, {"name", nullptr}},
        [&](std::uint64_t d, std::uint64_t) { done.push_back(d); });
    ASSERT_TRUE(answer.ok()) << answer.error();
    const fs::path imported = parent / "My Kinhaven Profile 3";
    // The answer is JSON text that has to be parsed, not a JSON object.
    const Json status = Json::parse(answer->get<std::string>());
    EXPECT_EQ(status["state"], "ok");
    EXPECT_EQ(status["path"], imported.string());
    EXPECT_EQ(status["name"], "The Family") << "the archived marker keeps its name";
    EXPECT_EQ(kh::test::readFile(imported / "Photos" / "a.jpg"), std::string(70000, 'j'));
    // The exported link becomes a plain file holding its target's bytes.
    EXPECT_EQ(kh::test::readFile(imported / "Documents" / "link.jpg"), std::string(70000, 'j'));
    EXPECT_FALSE(fs::is_symlink(imported / "Documents" / "link.jpg"));
    // These folders are recreated on import even though the archive holds no files for them.
    for (const char* sub : {"Recycle Bin", "Backups", "Thumbnails"})
        EXPECT_TRUE(fs::is_directory(imported / sub)) << sub;
    EXPECT_TRUE(fs::is_empty(imported / "Recycle Bin"));
    // A successful import also makes the new folder the active library.
    EXPECT_EQ(jsonValue("library_status")["path"], imported.string());
    EXPECT_TRUE(fs::exists(lib / "Recycle Bin" / "1__old.pdf")) << "the earlier library is untouched";
    ASSERT_FALSE(done.empty());
    // Import progress counts the same bytes the export did: 70000 × 2 + 27 + 18 + 13 + the marker.
    EXPECT_EQ(done.back(), 70000u * 2 + 27 + 18 + 13 + kh::test::readFile(lib / "Library.hearth").size());
}

TEST_F(LibraryArchive, ImportFindsAnOldLibraryOneLevelDownAndGivesItAMarker) {
    // A pre-marker archive: data.json sits one level down in "Old Library/", and one file sits
    // beside that folder at the top.
    kh::test::writeRawArchive(zip(), {{"Old Library/", ""},
                                      {"Old Library/data.json", R"({"profile":{"givenName":"Sam"}})"},
                                      {"Old Library/Photos/p.png", "png"},
                                      {"stray.txt", "beside the root"}});
    const fs::path parent = work.path() / "p";
    const Json status =
        jsonValue("import_library",
                  {{"zipPath", zip().string()}, {"destParent", parent.string()}, {"name", "  Sam's  "}});
    // The whole archive is unpacked into the trimmed name "Sam's". The library root is the
    // subfolder that holds data.json.
    const fs::path root = parent / "Sam's" / "Old Library";
    EXPECT_EQ(status["path"], root.string());
    EXPECT_EQ(status["name"], "Sam's");
    EXPECT_TRUE(fs::exists(parent / "Sam's" / "stray.txt")) << "the destination stays around the root";
    // No library.db is made; the old-style data.json stays as the document.
    EXPECT_FALSE(fs::exists(root / "library.db")) << "the old document is read from data.json";
    // All six standard subfolders are created inside the found root, not beside it.
    for (const char* sub : {"Photos", "Documents", "Thumbnails", "Recycle Bin", "Backups", "Exports"})
        EXPECT_TRUE(fs::is_directory(root / sub)) << sub;
}

// An archive with neither data.json nor Library.hearth must fail before creating the destination
// folder or changing the active library.
TEST_F(LibraryArchive, ImportOfUnrelatedFilesLeavesNothingAndKeepsTheActiveLibrary) {
    const fs::path lib = makeLibrary();
    kh::test::writeRawArchive(zip(), {{"notes/", ""}, {"notes/a.txt", "a"}, {"b.txt", "b"}});
    EXPECT_EQ(error("import_library",
                    {{"zipPath", zip().string()}, {"destParent", work.path().string()}, {"name", "X"}}),
              "That ZIP doesn't look like a Kinhaven library or backup — no data.json or Library.hearth was "
              "found inside.");
    EXPECT_FALSE(fs::exists(work.path() / "X"));
    EXPECT_EQ(jsonValue("library_status")["path"], lib.string());
}

TEST_F(LibraryArchive, UnsafeNamesAreNeverWrittenAndLinksArriveAsPlainFiles) {
    // Each unsafe name tests a different escape: a leading "..", an absolute path, ".." appearing
    // after a normal part, backslash separators and an embedded NUL.
    kh::test::writeRawArchive(zip(), {{"data.json", "{}"},
                                      {"../evil", "climbs out"},
                                      {"/abs", "absolute"},
                                      {"a/../../evil2", "climbs out later"},
                                      {"a\\..\\..\\evil3", "climbs with backslashes"},
                                      {"okXNULname", "name with NUL"},
                                      {"Photos/./x/../kept.txt", "stays inside"},
                                      {"link", "/etc/passwd", 0120777}});
    // The placeholder and its replacement are both 10 bytes long, so swapping in the NUL leaves
    // every recorded size and offset valid.
    kh::test::patchBytes(zip(), "okXNULname", std::string("ok\0NULname", 10));
    // The parent does not exist yet. Import creates it, and the "deep" level above it gives "../"
    // names a second place to land.
    const fs::path parent = work.path() / "deep" / "parent";
    const Json status = jsonValue(
        "import_library", {{"zipPath", zip().string()}, {"destParent", parent.string()}, {"name", nullptr}});
    const fs::path root = parent / "My Kinhaven Profile";
    EXPECT_EQ(status["path"], root.string());
    // "Photos/./x/../kept.txt" normalises to Photos/kept.txt, which stays inside the root, so it
    // is written.
    EXPECT_EQ(kh::test::readFile(root / "Photos" / "kept.txt"), "stays inside");
    EXPECT_FALSE(fs::is_symlink(root / "link"));
    EXPECT_EQ(kh::test::readFile(root / "link"), "/etc/passwd");
    // The NUL name must be dropped entirely, not truncated to "ok".
    EXPECT_FALSE(fs::exists(root / "ok")) << "a name with NUL is skipped, not cut short";
    for (const fs::path& outside : {work.path() / "deep" / "evil", work.path() / "deep" / "evil2",
                                    parent / "evil", parent / "evil2", parent / "evil3", fs::path("/abs")})
        EXPECT_FALSE(fs::exists(outside)) << outside;
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(parent))
        top.insert(entry.path().filename().string());
    // The parent holds only the library folder, so no entry escaped to the parent level.
    EXPECT_EQ(top, std::set<std::string>{"My Kinhaven Profile"});
}

TEST_F(LibraryArchive, PeekReadsTheNameAndPeopleOfData) {
    struct Case {
        std::string data;
        std::string name;
        std::size_t people;
    };
    // Cases: displayName is blank after trimming, so the trimmed givenName is used; a non-blank
    // displayName wins; non-string names give ""; a people value that is an object, or a missing
    // one, counts 0; a non-object document gives "" and 0.
    const std::vector<Case> cases = {
        {R"({"profile":{"displayName":"   ","givenName":"  Sam  "},"people":[{},{}]})", "Sam", 2},
        {R"({"profile":{"displayName":" Alex Doe ","givenName":"Sam"},"people":{}})", "Alex Doe", 0},
        {R"({"profile":{"displayName":5,"givenName":7}})", "", 0},
        {R"([1,2])", "", 0},
    };
    for (const auto& c : cases) {
        // library.db sits at the top, but the preview is read from backup/data.json one level
        // down.
        kh::test::writeRawArchive(zip(), {{"library.db", "{}"}, {"backup/data.json", c.data}});
        const Json preview = jsonValue("peek_library_archive", {{"zipPath", zip().string()}});
        EXPECT_EQ(preview, (Json{{"name", c.name}, {"people", c.people}})) << c.data;
    }
}

TEST_F(LibraryArchive, BadArchivesFailWithThePrefixAndTheReadersText) {
    const fs::path notZip = zip("not.zip");
    // Plain text long enough that the reader can search it and still reject it as "Not a zip
    // archive".
    kh::test::writeFile(notZip, "just some text, long enough to look for a directory in");
    EXPECT_EQ(error("peek_library_archive", {{"zipPath", (work.path() / "missing.zip").string()}}),
              "Couldn't open that ZIP: No such file or directory (os error 2)");
    EXPECT_EQ(error("peek_library_archive", {{"zipPath", notZip.string()}}),
              "That file isn't a readable ZIP archive: Not a zip archive");

    // With 5000 bytes of padding, cutting the file in half loses the central directory. The
    // reader's exact text may vary, so only the prefix is checked.
    kh::test::writeRawArchive(zip("full.zip"), {{"data.json", std::string(5000, ' ') + "{}"}});
    const std::string whole = kh::test::readFile(zip("full.zip"));
    kh::test::writeFile(zip("cut.zip"), whole.substr(0, whole.size() / 2));
    EXPECT_TRUE(error("peek_library_archive", {{"zipPath", zip("cut.zip").string()}})
                    .starts_with("That file isn't a readable ZIP archive: "));

    kh::test::writeRawArchive(zip("nodata.zip"), {{"library.db", "{}"}});
    // Peek mentions only data.json; the import message also names Library.hearth.
    EXPECT_EQ(error("peek_library_archive", {{"zipPath", zip("nodata.zip").string()}}),
              "That ZIP doesn't look like a Kinhaven library or backup — no data.json inside.");
    kh::test::writeRawArchive(zip("notjson.zip"), {{"data.json", "{\"people\": ["}});
    EXPECT_TRUE(error("peek_library_archive", {{"zipPath", zip("notjson.zip").string()}})
                    .starts_with("Couldn't read the library data: [json.exception.parse_error"));
    // A lone byte 0xE9 is not valid UTF-8, so the read fails on encoding before any name is looked
    // at.
    kh::test::writeRawArchive(zip("latin1.zip"), {{"data.json", "{\"name\": \"Jos\xe9\"}"}});
    EXPECT_EQ(error("peek_library_archive", {{"zipPath", zip("latin1.zip").string()}}),
              "Couldn't read the library data: stream did not contain valid UTF-8");
}

TEST_F(LibraryArchive, ADamagedEntryFailsTheImportAndKeepsTheActiveLibrary) {
    const fs::path lib = makeLibrary();
    // Stored (not compressed) so the patch changes the data but not the recorded CRC.
    int code = 0;
    zip_t* z = zip_open(zip().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    const std::string data = "{\"people\":[\"AAAAAAAAAAAAAAAA\"]}";
    // With freep 0, libzip does not own `data`; the string has to outlive zip_close, which it does
    // here.
    zip_int64_t index = zip_file_add(z, "data.json", zip_source_buffer(z, data.data(), data.size(), 0), 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);
    // One byte changes and the length stays the same, so only the CRC check can catch it.
    kh::test::patchBytes(zip(), "AAAAAAAAAAAAAAAA", "AAAAAAAABAAAAAAA");
    // Both commands pass libzip's own error text through without a prefix.
    EXPECT_EQ(error("peek_library_archive", {{"zipPath", zip().string()}}), "CRC error");
    EXPECT_EQ(error("import_library",
                    {{"zipPath", zip().string()}, {"destParent", work.path().string()}, {"name", "Bad"}}),
              "CRC error");
    // The failed import leaves the previous library active.
    EXPECT_EQ(jsonValue("library_status")["path"], lib.string());
}

TEST_F(LibraryArchive, ArchivesFromInfoZip) {
    const auto zipTool = kh::test::infoZipTool("zip");
    if (zipTool.empty())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    const fs::path src = work.path() / "src";
    // Padded so every tool compresses it rather than storing it.
    kh::test::writeFile(src / "data.json",
                        R"({"profile":{"displayName":"Info"},"people":[1,2,3]})" + std::string(2000, ' '));
    kh::test::writeFile(src / "Photos" / "big.jpg", std::string(200000, 'z'));
    struct Case {
        std::string label;
        std::vector<std::string> options;
        std::string failure; // empty: readable
    };
    // -fz forces Zip64 records. Encrypted and bzip2 archives must fail with libzip's exact
    // messages.
    const std::vector<Case> cases = {{"stored", {"-0"}, ""},
                                     {"deflated", {"-6"}, ""},
                                     {"zip64", {"-fz"}, ""},
                                     {"encrypted", {"-P", "secret"}, "Password required to decrypt file"},
                                     {"bzip2", {"-Z", "bzip2"}, "Compression method not supported"}};
    for (const auto& c : cases) {
        const fs::path archive = zip(c.label + ".zip");
        std::vector<std::string> args = {"-r", "-q"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {archive.string(), "."});
        // sh receives src as $0 and the zip command as "$@". Changing into src first makes entries
        // relative, so data.json lands at the archive root.
        const std::string cd = "cd \"$0\" && exec \"$@\"";
        std::vector<std::string> shellArgs = {"-c", cd, src.string(), zipTool};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        const auto made = kh::test::runProcess("/bin/sh", shellArgs);
        if (made.status != 0) {
            ADD_FAILURE() << c.label << ": zip failed: " << made.out << made.err;
            continue;
        }
        // Both commands run for every case, so each failing case must give the same error from
        // peek and from import.
        auto peek = call("peek_library_archive", {{"zipPath", archive.string()}});
        auto imported =
            call("import_library",
                 {{"zipPath", archive.string()}, {"destParent", work.path().string()}, {"name", c.label}});
        if (c.failure.empty()) {
            ASSERT_TRUE(peek.ok()) << c.label << ": " << peek.error();
            EXPECT_EQ(Json::parse(peek->get<std::string>()), (Json{{"name", "Info"}, {"people", 3}}))
                << c.label;
            ASSERT_TRUE(imported.ok()) << c.label << ": " << imported.error();
            EXPECT_EQ(kh::test::readFile(work.path() / c.label / "Photos" / "big.jpg"),
                      std::string(200000, 'z'));
        } else {
            // A success turns into "", which can never equal a non-empty failure text.
            EXPECT_EQ(peek.ok() ? "" : peek.error(), c.failure) << c.label;
            EXPECT_EQ(imported.ok() ? "" : imported.error(), c.failure) << c.label;
        }
    }
}

TEST_F(LibraryArchive, StartFreshBacksUpThenForgets) {
    // Both commands refuse to run when no library is open.
    EXPECT_EQ(error("start_fresh", {{"backupDest", zip().string()}}), "No library is currently open.");
    EXPECT_EQ(error("export_library_zip", {{"dest", zip().string()}}), "There is no library to export.");
    const fs::path lib = richLibrary();

    // Root ignores folder permissions, so the locked-folder case only runs as an ordinary user.
    if (::geteuid() != 0) {
        const fs::path locked = work.path() / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(error("start_fresh", {{"backupDest", (locked / "b.zip").string()}}),
                  "Permission denied (os error 13)");
        // A backup that cannot be written leaves the library open.
        EXPECT_EQ(jsonValue("library_status")["state"], "ok") << "a failed backup changes nothing";
        fs::permissions(locked, fs::perms::owner_all);
    }

    // start_fresh answers the path of the library it closed. It closes the library only after
    // writing the backup, and leaves the files on disk.
    EXPECT_EQ(value("start_fresh", {{"backupDest", zip().string()}}), lib.string());
    EXPECT_EQ(jsonValue("library_status"), (Json{{"state", "none"}}));
    EXPECT_TRUE(fs::exists(lib / "library.db")) << "the library stays on disk";
    const auto names = kh::test::entryNames(zip());
    EXPECT_NE(std::find(names.begin(), names.end(), "library.db"), names.end());
}

TEST_F(LibraryArchive, ExportZipCreatesTheDefaultLibraryAndArchivesTheGivenDocument) {
    // With no library open, export_zip first creates the default library with the given JSON as
    // library.db and makes it active.
    ASSERT_TRUE(value("export_zip", {{"dest", zip().string()}, {"json", R"({"people":[1]})"}}).is_null());
    const fs::path lib = documents() / "My Kinhaven Profile";
    EXPECT_EQ(kh::test::readFile(lib / "library.db"), R"({"people":[1]})");
    EXPECT_EQ(jsonValue("library_status")["path"], lib.string());
    kh::test::TempDir out;
    // Unpacking with the library's own reader proves the archive round-trips the document.
    ASSERT_TRUE(kh::library::unpackLibraryArchive(zip().string(), (out.path() / "x").string()).ok());
    EXPECT_EQ(kh::test::readFile(out.path() / "x" / "library.db"), R"({"people":[1]})");
}

} // namespace
