// The file commands: importing, writing, reading as Base64, listing photos, existence and ZIPs.
#include "library_fixture.h"

#include "core/library/file_names.h"
#include "support/run_process.h"

#include <sodium.h>

#include <cstdlib>
#include <random>

namespace fs = std::filesystem;
using kh::library::Json;
using kh::test::readFile;
using kh::test::TempDir;
using kh::test::writeFile;

namespace {

// Source files live in a separate temporary folder outside any library, so tests can check that a
// source is left in place after import.
class LibraryFiles : public kh::test::LibraryTest {
protected:
    TempDir sources;
    fs::path source(const std::string& name, const std::string& bytes = "bytes") {
        writeFile(sources / name, bytes);
        return sources / name;
    }
    // Returns the full path of the copy that import_document made.
    std::string import(const fs::path& path, const std::string& category = "Documents") {
        return value("import_document", {{"sourcePath", path.string()}, {"category", category}});
    }
};

TEST_F(LibraryFiles, ImportPicksFreeNames) {
    const fs::path library = makeLibrary();
    const fs::path docs = library / "Documents";
    // The counter goes before the last extension only (archive.tar (1).gz). A leading-dot name
    // counts as having no extension. Case is kept, and numbering starts at 1.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"scan.pdf", {"scan.pdf", "scan (1).pdf", "scan (2).pdf"}},
        {".hidden", {".hidden", ".hidden (1)"}},
        {"archive.tar.gz", {"archive.tar.gz", "archive.tar (1).gz"}},
        {"README", {"README", "README (1)"}},
        {"Photo.JPG", {"Photo.JPG", "Photo (1).JPG"}},
    };
    for (const auto& [name, expected] : cases) {
        const fs::path original = source(name, std::string("content of ") + name);
        for (const char* copy : expected) {
            EXPECT_EQ(import(original), (docs / copy).string());
            EXPECT_EQ(readFile(docs / copy), std::string("content of ") + name);
        }
        EXPECT_TRUE(fs::exists(original)); // the source is left untouched
    }
    // Any kind of entry takes a name, a dangling link included.
    fs::create_directory(docs / "taken.txt");
    fs::create_symlink(sources / "gone", docs / "dangling.txt");
    EXPECT_EQ(import(source("taken.txt")), (docs / "taken (1).txt").string());
    EXPECT_EQ(import(source("dangling.txt")), (docs / "dangling (1).txt").string());
    // Import did not write through the dangling link to create its target.
    EXPECT_FALSE(fs::exists(sources / "gone"));
}

TEST_F(LibraryFiles, ImportChoosesTheFolderByExactCategory) {
    const fs::path library = makeLibrary();
    // The Photos folder is removed, so importing into it must recreate it.
    fs::remove(library / "Photos");
    const std::pair<const char*, const char*> cases[] = {
        {"Photos", "Photos"}, {"photos", "Documents"}, {"DNA", "Documents"}, {"", "Documents"}};
    for (const auto& [category, folder] : cases) {
        const std::string name = std::string("from ") + category + ".png";
        EXPECT_EQ(import(source(name), category), (library / folder / name).string()) << category;
    }
}

// With no library, import creates the default one under Documents and makes it active.
TEST_F(LibraryFiles, ImportWithNoLibraryCreatesTheDefaultOne) {
    const std::string copy = import(source("letter.pdf"));
    EXPECT_EQ(copy, (documents() / "My Kinhaven Profile" / "Documents" / "letter.pdf").string());
    EXPECT_EQ(jsonValue("library_status")["state"], "ok");
}

TEST_F(LibraryFiles, ImportFailures) {
    const fs::path library = makeLibrary();
    fs::create_directory(sources / "folder");
    const std::pair<std::string, const char*> cases[] = {
        {"", "Invalid source file name"},
        {"/", "Invalid source file name"},
        {(sources / "..").string(), "Invalid source file name"},
        {(sources / "missing.pdf").string(), "No such file or directory (os error 2)"},
        {(sources / "folder").string(), "Is a directory (os error 21)"},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(error("import_document", {{"sourcePath", path}, {"category", "Documents"}}), message)
            << path;
    EXPECT_TRUE(fs::is_empty(library / "Documents")); // nothing half-made

    // Without its marker the library counts as unreachable, even though its folder still exists.
    fs::remove(library / "Library.hearth");
    EXPECT_EQ(error("import_document", {{"sourcePath", source("a.pdf").string()}, {"category", "Documents"}}),
              "Your library can't be reached right now. Please reconnect the drive it's stored on.");
}

TEST_F(LibraryFiles, WriteBinaryWritesEveryByte) {
    Json bytes = Json::array();
    std::string expected;
    // 10240 bytes that cycle through every value 0–255, each sent as a JSON number.
    for (int i = 0; i < 256 * 40; ++i) {
        bytes.push_back(i % 256);
        expected.push_back(static_cast<char>(i % 256));
    }
    // The old 100000-byte content must be replaced, not overwritten in place, so no tail is left
    // behind.
    writeFile(sources / "out.bin", std::string(100000, 'x'));
    EXPECT_TRUE(
        value("write_binary", {{"dest", (sources / "out.bin").string()}, {"bytes", bytes}}).is_null());
    EXPECT_EQ(readFile(sources / "out.bin"), expected);
    EXPECT_TRUE(
        value("write_binary", {{"dest", (sources / "empty").string()}, {"bytes", Json::array()}}).is_null());
    EXPECT_EQ(fs::file_size(sources / "empty"), 0u);
    // A missing parent folder is not created; the OS error is returned instead.
    EXPECT_EQ(error("write_binary", {{"dest", (sources / "no" / "x").string()}, {"bytes", {1}}}),
              "No such file or directory (os error 2)");
    EXPECT_EQ(error("write_binary", {{"dest", (sources / "out.bin" / "x").string()}, {"bytes", {1}}}),
              "Not a directory (os error 20)");
}

TEST_F(LibraryFiles, ReadFileBase64) {
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="}};
    for (const auto& [bytes, encoded] : cases)
        EXPECT_EQ(value("read_file_base64", {{"path", source("f", bytes).string()}}), encoded);

    // A larger file with every byte value, decoded back by an independent decoder.
    std::string big(3 * 1024 * 1024 + 1, '\0');
    // A fixed seed keeps the data identical on every run.
    std::mt19937 random(7);
    for (char& c : big)
        c = static_cast<char>(random());
    const std::string encoded = value("read_file_base64", {{"path", source("big", big).string()}});
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    std::string decoded(big.size(), '\0');
    std::size_t length = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(),
                                encoded.data(), encoded.size(), nullptr, &length, nullptr,
                                sodium_base64_VARIANT_ORIGINAL),
              0);
    EXPECT_EQ(length, big.size());
    EXPECT_TRUE(decoded == big);

    EXPECT_EQ(error("read_file_base64", {{"path", (sources / "missing").string()}}),
              "No such file or directory (os error 2)");
    EXPECT_EQ(error("read_file_base64", {{"path", sources.path().string()}}), "Is a directory (os error 21)");
}

TEST_F(LibraryFiles, ListLibraryPhotosKeepsImagesDirectlyInPhotos) {
    // With no library open, the answer is the JSON text "[]" rather than an error.
    EXPECT_EQ(value("list_library_photos"), "[]");
    const fs::path library = makeLibrary();
    const fs::path photos = library / "Photos";
    // The match is on the jpg, jpeg or png extension in any case. gif, heic, names without an
    // extension and the bare ".jpg" are not listed.
    for (const char* name : {"IMG_1.JPG", "b.jpeg", "c.PNG", "c.gif", "d.heic", "noext", ".jpg"})
        writeFile(photos / name, "x");
    // A folder named like an image is not listed, and nothing inside a subfolder is listed.
    fs::create_directory(photos / "e.jpg");
    fs::create_directory(photos / "inner");
    writeFile(photos / "inner" / "f.jpg", "x");
    writeFile(library / "outside.jpg", "x");
    // A link to an image file is listed under the link's path; a dangling link is not.
    fs::create_symlink(library / "outside.jpg", photos / "linked.jpg");
    fs::create_symlink(library / "gone.jpg", photos / "dangling.jpg");
    const std::string oddName = "odd\xff.png";
    writeFile(photos / oddName, "x");

    auto listed = jsonValue("list_library_photos").get<std::vector<std::string>>();
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const char* name : {"IMG_1.JPG", "b.jpeg", "c.PNG", "linked.jpg"})
        expected.push_back((photos / name).string());
    // A byte that is not valid UTF-8 comes back as U+FFFD in the listed path.
    expected.push_back((photos / "odd").string() + "\uFFFD.png"); // the stray byte, replaced
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    fs::remove_all(photos);
    EXPECT_EQ(value("list_library_photos"), "[]");
    // Once the marker is gone, Photos is not read at all, even though it holds an image.
    fs::remove(library / "Library.hearth");
    writeFile(photos / "a.jpg", "x");
    EXPECT_EQ(value("list_library_photos"), "[]");
}

TEST_F(LibraryFiles, PathsExist) {
    writeFile(sources / "here", "");
    fs::create_symlink(sources / "nowhere", sources / "dangling");
    const Json answer =
        value("paths_exist", {{"paths",
                               {"", (sources / "here").string(), (sources / "missing").string(),
                                sources.path().string(), (sources / "dangling").string()}}});
    // An empty path is false, a folder counts as existing, and a dangling link is false because
    // the link is followed.
    EXPECT_EQ(answer, Json::parse("[false, true, false, true, false]"));
    EXPECT_EQ(value("paths_exist", {{"paths", Json::array()}}), Json::array());
}

} // namespace
