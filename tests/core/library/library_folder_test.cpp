// Library folders: initialisation, the marker record and the folder-name rules.
#include "core/library/library_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace kh::library;
using kh::test::readFile;
using kh::test::TempDir;
using kh::test::writeFile;

namespace {

TEST(LibraryFolder, CleanFolderName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mum/Dad: 1970s?", "Mum Dad  1970s"},
        {"a\\b*c\"d<e>f|g", "a b c d e f g"},
        {"/:*?", "My Kinhaven Profile"},
        {" \t\n", "My Kinhaven Profile"},
        {"", "My Kinhaven Profile"},
        {"\u3000Famille Ørsted\u00a0", "Famille Ørsted"}, // Unicode white space is trimmed
        {"v1.2 \u00e9t\u00e9", "v1.2 \u00e9t\u00e9"},
        {"tab\tinside", "tab\tinside"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(cleanFolderName(name), expected) << name;
}

// The first call also creates the missing parent "deep". It then makes every entry of kSubfolders,
// an empty library.db and a marker naming "First".
TEST(LibraryFolder, InitialisingAnExistingLibraryOnlyAddsMissingFolders) {
    TempDir dir;
    const fs::path folder = dir / "deep" / "Lib";
    ASSERT_TRUE(initialiseLibrary(folder.string(), "First").ok());
    for (const char* sub : kSubfolders)
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    EXPECT_EQ(readMarker(folder.string())->name, "First");
    EXPECT_EQ(fs::file_size(folder / "library.db"), 0u);

    // Content is put in library.db, the marker is saved and Thumbnails is removed, so the second
    // call shows what it keeps and what it restores.
    writeFile(folder / "library.db", "{\"kept\": 1}");
    const std::string marker = readFile(folder / "Library.hearth");
    fs::remove(folder / "Thumbnails");
    // Initialising again under a different name must leave the existing library.db and marker byte
    // for byte as they were. It only recreates the missing Thumbnails folder.
    ASSERT_TRUE(initialiseLibrary(folder.string(), "Second").ok());
    EXPECT_EQ(readFile(folder / "library.db"), "{\"kept\": 1}");
    EXPECT_EQ(readFile(folder / "Library.hearth"), marker);
    EXPECT_TRUE(fs::is_directory(folder / "Thumbnails"));
}

TEST(LibraryFolder, FailuresCarryTheSystemsText) {
    TempDir dir;
    writeFile(dir / "file", "");
    // A folder cannot be made under a regular file, and the error is the system's own text with
    // its error number.
    auto underFile = initialiseLibrary((dir / "file" / "Lib").string(), "x");
    ASSERT_FALSE(underFile.ok());
    EXPECT_EQ(underFile.error(), "Not a directory (os error 20)");

    // A file where a sub-folder should be stops the step; folders made before it stay.
    fs::create_directories(dir / "Lib");
    writeFile(dir / "Lib" / "Thumbnails", "");
    auto blocked = ensureSubfolders((dir / "Lib").string());
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "File exists (os error 17)");
    // Documents exists and Recycle Bin does not, so sub-folders are made in a fixed order and the
    // first failure stops the rest.
    EXPECT_TRUE(fs::is_directory(dir / "Lib" / "Documents"));
    EXPECT_FALSE(fs::exists(dir / "Lib" / "Recycle Bin"));
}

// A record is readable only when app, version, name and createdAt are all present. name must be a
// string, and version must be an unsigned integer that fits 32 bits, so 4294967296 (2^32), -1 and
// 1.5 are refused. A different app value, another version and extra keys are accepted.
TEST(LibraryFolder, MarkerRecordNeedsAllFourKeysWithTheirTypes) {
    TempDir dir;
    const std::pair<const char*, bool> cases[] = {
        {R"({"app":"kinhaven","version":1,"name":"N","createdAt":5})", true},
        {R"({"app":"other","version":7,"name":"N","createdAt":0,"extra":[1]})", true},
        {R"({"app":"kinhaven","version":1,"name":"N"})", false},
        {R"({"app":"kinhaven","version":-1,"name":"N","createdAt":5})", false},
        {R"({"app":"kinhaven","version":4294967296,"name":"N","createdAt":5})", false},
        {R"({"app":"kinhaven","version":1,"name":2,"createdAt":5})", false},
        {R"({"app":"kinhaven","version":1.5,"name":"N","createdAt":5})", false},
        {"not json", false},
    };
    for (const auto& [text, readable] : cases) {
        writeFile(dir / "Library.hearth", text);
        EXPECT_EQ(readMarker(dir.path().string()).has_value(), readable) << text;
        // hasMarker stays true for every case, even "not json", so it depends on the file being
        // there and not on its content.
        EXPECT_TRUE(hasMarker(dir.path().string()));
    }
}

// The name is cleaned first (":" becomes a space). When that folder is taken, " 2", " 3" and so on
// are appended. With "Family" and "Family 2" through "Family 199" all taken, the search gives up
// with a message instead of trying 200.
TEST(LibraryFolder, FreeFolderName) {
    TempDir dir;
    EXPECT_EQ(*freeFolderName(dir.path().string(), "Fam:ily"), (dir / "Fam ily").string());
    fs::create_directory(dir / "Family");
    fs::create_directory(dir / "Family 2");
    EXPECT_EQ(*freeFolderName(dir.path().string(), "Family"), (dir / "Family 3").string());
    for (int n = 3; n <= 199; ++n)
        fs::create_directory(dir / ("Family " + std::to_string(n)));
    auto full = freeFolderName(dir.path().string(), "Family");
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error(), "Couldn't find a free folder to import into. Try a different location.");
}

} // namespace
