// zip_files: entries, their fixed settings, and the archive checked by the real unzip tools.
#include "library_fixture.h"

#include "core/library/zip_writer.h"
#include "support/run_process.h"

#include <zip.h>

namespace fs = std::filesystem;
using kh::library::Json;
using kh::test::readFile;
using kh::test::TempDir;
using kh::test::writeFile;

namespace {

// Each test writes its source files and its archives under dir.
class ZipFiles : public kh::test::LibraryTest {
protected:
    TempDir dir;
};

// The full path of an installed program, or "".
std::string program(const char* name) {
    // The three folders are tried in this order and the first match wins; PATH is not consulted,
    // so a tool installed anywhere else counts as missing.
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (fs::exists(std::string(folder) + name))
            return std::string(folder) + name;
    // An empty result is how callers learn that a tool is missing and skip the checks that need
    // it.
    return {};
}

// Builds the shape zip_files takes for textFiles and filePaths: a list of [entry name, value]
// pairs. For example, {{"a.txt", "1"}} becomes [["a.txt","1"]].
Json pairs(std::initializer_list<std::pair<std::string, std::string>> items) {
    Json list = Json::array();
    for (const auto& [a, b] : items)
        list.push_back(Json::array({a, b}));
    return list;
}

// Four file paths go in, but only two of them name a readable file: 02 no longer exists and 03 is
// a directory. The call still answers null, and the archive holds only the text entry plus 01 and
// 04. Entry 04 reuses the photo under a non-ASCII name.
TEST_F(ZipFiles, EntriesCarryTheFixedSettings) {
    const std::string photo(200000, 'p');
    writeFile(dir / "photo.jpg", photo);
    writeFile(dir / "deleted.pdf", "x");
    fs::remove(dir / "deleted.pdf");
    fs::create_directory(dir / "folder.pdf");
    const fs::path dest = dir / "export.zip";
    writeFile(dest, std::string(100000, 'z')); // truncated, not appended to

    const std::string document = "<html>Research \u00e9</html>";
    EXPECT_TRUE(
        value("zip_files",
              {{"dest", dest.string()},
               {"textFiles", pairs({{"Research Document Export.doc", document}})},
               {"filePaths", pairs({{"attachments/01-photo.jpg", (dir / "photo.jpg").string()},
                                    {"attachments/02-deleted.pdf", (dir / "deleted.pdf").string()},
                                    {"attachments/03-folder.pdf", (dir / "folder.pdf").string()},
                                    {"attachments/04-n\u00e4me.txt", (dir / "photo.jpg").string()}})}})
            .is_null());

    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure as it opens it; on failure, code
    // holds libzip's error number, which is printed with the assertion.
    zip_t* archive = zip_open(dest.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr) << code;
    // 3 entries is one text file plus the two file paths that exist; the missing file and the
    // folder leave no entry.
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    // The expected order is text files first, then file paths in the order they were given,
    // because entries are read back by index.
    const std::pair<const char*, std::string> expected[] = {{"Research Document Export.doc", document},
                                                            {"attachments/01-photo.jpg", photo},
                                                            {"attachments/04-n\u00e4me.txt", photo}};
    for (zip_uint64_t i = 0; i < 3; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &st), 0);
        EXPECT_STREQ(st.name, expected[i].first);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        // st.size is the uncompressed size, so it must equal the source length, for example 200000
        // for the photo.
        EXPECT_EQ(st.size, expected[i].second.size());
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(archive, i, 0, &opsys, &attributes), 0);
        EXPECT_EQ(opsys, ZIP_OPSYS_UNIX);
        // The upper 16 bits of the external attributes hold the Unix mode: 33188 is octal 100644,
        // a regular file with rw-r--r--, which matches the zipinfo check below.
        EXPECT_EQ(attributes >> 16, 33188u);
        std::string content(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        ASSERT_NE(file, nullptr);
        // The buffer is sized from the stat, so a short read or a long entry shows up as a count
        // mismatch before the content is compared.
        EXPECT_EQ(zip_fread(file, content.data(), content.size()), static_cast<zip_int64_t>(content.size()));
        zip_fclose(file);
        EXPECT_EQ(content, expected[i].second);
    }
    zip_close(archive);

    // Without the command-line tools the test is skipped at this point, after the libzip checks
    // above have already run.
    if (program("unzip").empty() || program("zipinfo").empty())
        GTEST_SKIP() << "unzip/zipinfo are not installed; the archive was checked with libzip only";
    // unzip -t tests every entry without extracting it, and prints "No errors detected" only when
    // all of them pass.
    const auto test = kh::test::runProcess(program("unzip"), {"-t", dest.string()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;
    // -T prints times in the decimal yyyymmdd.hhmmss form that the matches below expect.
    const auto info = kh::test::runProcess(program("zipinfo"), {"-l", "-T", dest.string()});
    ASSERT_EQ(info.status, 0) << info.err;
    // -rw-r--r--  3.0 unx   200000 b- 1003 defN 19800101.000000 attachments/01-photo.jpg
    std::istringstream lines(info.out);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only entry lines carry the method column "defN", so header and summary lines are
        // skipped, and the count must come to the three entries.
        if (line.find("defN") == std::string::npos)
            continue;
        ++entries;
        EXPECT_TRUE(line.starts_with("-rw-r--r--")) << line;
        EXPECT_NE(line.find(" unx "), std::string::npos) << line;
        // Every entry has the same fixed timestamp, the earliest date a DOS-format zip time can
        // hold.
        EXPECT_NE(line.find(" 19800101.000000 "), std::string::npos) << line;
    }
    EXPECT_EQ(entries, 3) << info.out;
}

// ZipWriter is used directly here, because folder entries and empty files are not among the shapes
// the test feeds to zip_files.
TEST_F(ZipFiles, FolderEntriesAndEmptyArchives) {
    const fs::path dest = dir / "folders.zip";
    {
        auto writer = kh::library::ZipWriter::create(dest.string());
        ASSERT_TRUE(writer.ok());
        ASSERT_TRUE((*writer)->addFolder("Photos/").ok());
        ASSERT_TRUE((*writer)->addBytes("Photos/empty.txt", "").ok());
        ASSERT_TRUE((*writer)->close().ok());
    }
    int code = 0;
    zip_t* archive = zip_open(dest.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Index 0 is the folder entry, since it was added first.
    ASSERT_EQ(zip_file_get_external_attributes(archive, 0, 0, &opsys, &attributes), 0);
    // 16877 is octal 40755, a directory with rwxr-xr-x.
    EXPECT_EQ(attributes >> 16, 16877u);
    zip_close(archive);
    // Here zipinfo is optional: when it is missing, only its checks are left out and the test
    // still goes on.
    if (!program("zipinfo").empty()) {
        const auto info = kh::test::runProcess(program("zipinfo"), {"-l", "-T", dest.string()});
        EXPECT_NE(info.out.find("drwxr-xr-x"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("19800101.000000 Photos/"), std::string::npos) << info.out;
    }

    // No entries at all still gives a valid, empty archive.
    EXPECT_TRUE(value("zip_files", {{"dest", (dir / "empty.zip").string()},
                                    {"textFiles", Json::array()},
                                    {"filePaths", pairs({{"gone.jpg", (dir / "gone.jpg").string()}})}})
                    .is_null());
    // gone.jpg does not exist, so nothing is added; the file must still open as a valid archive
    // with zero entries.
    archive = zip_open((dir / "empty.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr) << code;
    EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
    zip_close(archive);
}

TEST_F(ZipFiles, Failures) {
    const Json none = Json::array();
    // The error strings are the OS message followed by its errno: a missing parent folder gives 2.
    EXPECT_EQ(error("zip_files",
                    {{"dest", (dir / "no" / "a.zip").string()}, {"textFiles", none}, {"filePaths", none}}),
              "No such file or directory (os error 2)");
    // When the destination is the temporary directory itself, creating the file fails with errno
    // 21.
    EXPECT_EQ(error("zip_files", {{"dest", dir.path().string()}, {"textFiles", none}, {"filePaths", none}}),
              "Is a directory (os error 21)");
    // Two entries of one name.
    const std::string duplicate = error("zip_files", {{"dest", (dir / "dup.zip").string()},
                                                      {"textFiles", pairs({{"a.txt", "1"}, {"a.txt", "2"}})},
                                                      {"filePaths", none}});
    // A repeated entry name fails the whole call with this exact message, rather than writing two
    // entries.
    EXPECT_EQ(duplicate, "File already exists");
}

} // namespace
