// create_library, move_library and rename_library on real folders, including a move to another
// file system.
#include "library_fixture.h"

#include <cstdlib>
#include <sys/stat.h>

namespace fs = std::filesystem;
using kh::library::Json;

namespace {

// Adds a scratch folder to the shared fixture, used as the parent for libraries that are created,
// moved and renamed.
class LibraryPlacement : public kh::test::LibraryTest {
protected:
    kh::test::TempDir work;
};

// With no library registered, both commands refuse with their own message before anything on disk
// is looked at.
TEST_F(LibraryPlacement, NothingToMoveOrRename) {
    EXPECT_EQ(error("move_library", {{"destParent", work.path().string()}}), "There is no library to move.");
    EXPECT_EQ(error("rename_library", {{"name", "X"}}), "There is no library to rename.");
}

// The display name is only trimmed, keeping "/", ":" and "?", and is answered as name. The folder
// and the label use the cleaned form. The new library becomes the active one that library_status
// reports.
TEST_F(LibraryPlacement, CreateCleansTheFolderNameAndKeepsTheDisplayName) {
    const Json status =
        jsonValue("create_library", {{"name", "  Mum/Dad: 1970s? "}, {"parentDir", work.path().string()}});
    const fs::path folder = work.path() / "Mum Dad  1970s";
    EXPECT_EQ(status, (Json{{"state", "ok"},
                            {"path", folder.string()},
                            {"label", "Mum Dad  1970s"},
                            {"name", "Mum/Dad: 1970s?"}}));
    EXPECT_TRUE(fs::exists(folder / "library.db"));
    EXPECT_EQ(jsonValue("library_status")["path"], folder.string());

    // Blank parent and name: the default library in Documents.
    const Json fallback = jsonValue("create_library", {{"name", "  "}, {"parentDir", " "}});
    // Once trimmed, the blank parent falls back to the Documents folder and the blank name to the
    // default profile name, which serves as both folder and display name.
    EXPECT_EQ(fallback["path"], (documents() / "My Kinhaven Profile").string());
    EXPECT_EQ(fallback["name"], "My Kinhaven Profile");
}

// Creating where a library with a marker already exists just opens it. library.db and the marker,
// including its stored time, keep their exact bytes.
TEST_F(LibraryPlacement, CreateOverAnExistingLibraryOpensItUnchanged) {
    const fs::path lib = makeLibrary(work.path() / "Ours", "Ours");
    kh::test::writeFile(lib / "library.db", R"({"people":[1]})");
    const std::string marker = kh::test::readFile(lib / "Library.hearth");
    EXPECT_EQ(jsonValue("create_library", {{"name", "Ours"}, {"parentDir", work.path().string()}})["path"],
              lib.string());
    EXPECT_EQ(kh::test::readFile(lib / "library.db"), R"({"people":[1]})");
    EXPECT_EQ(kh::test::readFile(lib / "Library.hearth"), marker);
}

// A destination written with "." and a trailing slash still names the library's current parent, so
// the move does nothing and the file stays.
TEST_F(LibraryPlacement, MoveRenamesOnOneVolume) {
    const fs::path lib = makeLibrary(work.path() / "Family");
    kh::test::writeFile(lib / "Photos" / "a.jpg", "a");
    // Moving to where it already is changes nothing.
    EXPECT_EQ(jsonValue("move_library", {{"destParent", (work.path() / ".").string() + "/"}})["path"],
              lib.string());
    EXPECT_TRUE(fs::exists(lib / "Photos" / "a.jpg"));

    // A same-named folder at the destination refuses the move before anything is copied.
    fs::create_directories(work.path() / "taken" / "Family");
    EXPECT_EQ(error("move_library", {{"destParent", (work.path() / "taken").string()}}),
              "A folder with the same name already exists in that location.");
    // A destination inside the library itself fails with the system's invalid-argument text.
    EXPECT_EQ(error("move_library", {{"destParent", (lib / "Photos").string()}}),
              "Invalid argument (os error 22)");
    EXPECT_FALSE(fs::exists(lib / "Photos" / "Family")) << "a library is never copied into itself";

    fs::create_directories(work.path() / "new");
    // On one volume the folder moves as a whole: the file appears under the new parent, the old
    // path is gone and the registry follows the new path.
    const Json status = jsonValue("move_library", {{"destParent", (work.path() / "new").string()}});
    EXPECT_EQ(status["path"], (work.path() / "new" / "Family").string());
    EXPECT_EQ(kh::test::readFile(work.path() / "new" / "Family" / "Photos" / "a.jpg"), "a");
    EXPECT_FALSE(fs::exists(lib));
    EXPECT_EQ(jsonValue("library_status")["path"], status["path"]);
}

// The copy path needs a second file system. The test skips when /dev/shm is missing or cannot hold
// a temporary folder.
TEST_F(LibraryPlacement, MoveCopiesAcrossFileSystems) {
    std::string pattern = "/dev/shm/kinhaven-move-XXXXXX";
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern.data()))
        GTEST_SKIP() << "no /dev/shm to move the library to another file system";
    const fs::path other = pattern;
    const fs::path lib = makeLibrary(work.path() / "Family", "Family");
    struct stat here {
    }, there{};
    ::stat(lib.c_str(), &here);
    ::stat(other.c_str(), &there);
    // Equal st_dev values mean both folders share one device, so no move would cross file systems
    // and the test would prove nothing.
    if (here.st_dev == there.st_dev) {
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system as " << lib << "; nothing crosses devices";
    }
    // A large file, nested folders and a dot file show that the copy recurses, includes hidden
    // entries and keeps contents whole.
    kh::test::writeFile(lib / "Photos" / "big.jpg", std::string(300000, 'b'));
    kh::test::writeFile(lib / "Documents" / "deep" / "er" / "n.txt", "nested");
    kh::test::writeFile(lib / ".hidden", "h");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    // The callback records each progress report as a pair of numbers. At least one report is
    // required, and the last must have both numbers equal.
    auto answer = table->call("move_library", {{"destParent", other.string()}},
                              [&](std::uint64_t d, std::uint64_t t) { reports.emplace_back(d, t); });
    ASSERT_TRUE(answer.ok()) << answer.error();
    const fs::path moved = other / "Family";
    // The answer is JSON text, parsed here to read the new path.
    EXPECT_EQ(Json::parse(answer->get<std::string>())["path"], moved.string());
    EXPECT_EQ(kh::test::readFile(moved / "Photos" / "big.jpg"), std::string(300000, 'b'));
    EXPECT_EQ(kh::test::readFile(moved / "Documents" / "deep" / "er" / "n.txt"), "nested");
    EXPECT_EQ(kh::test::readFile(moved / ".hidden"), "h");
    // Thumbnails holds no file here yet still arrives, so folders are carried over even when
    // empty.
    EXPECT_TRUE(fs::is_directory(moved / "Thumbnails"));
    EXPECT_FALSE(fs::exists(lib));
    EXPECT_EQ(jsonValue("library_status")["path"], moved.string());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, reports.back().second);

    // A copy that fails part-way leaves the library where it was and active.
    const fs::path back = work.path() / "back";
    fs::create_directories(back);
    // Root can read a file with no permission bits, so the failing copy can only be provoked for
    // other users.
    if (::geteuid() != 0) {
        // The unreadable file stops the copy part way. The library must stay active where it is,
        // keep its files, and leave nothing under back.
        fs::permissions(moved / "Documents" / "deep" / "er" / "n.txt", fs::perms::none);
        EXPECT_EQ(error("move_library", {{"destParent", back.string()}}), "Permission denied (os error 13)");
        EXPECT_EQ(jsonValue("library_status")["path"], moved.string());
        EXPECT_TRUE(fs::exists(moved / "Photos" / "big.jpg"));
        EXPECT_EQ(fs::directory_iterator(back), fs::directory_iterator()) << "the partial copy is removed";
    }
    // Restores the permissions and removes the /dev/shm folder, which was made with mkdtemp and
    // not by TempDir.
    fs::permissions(moved / "Documents" / "deep" / "er" / "n.txt", fs::perms::owner_all);
    fs::remove_all(other);
}

TEST_F(LibraryPlacement, RenameMovesTheFolderAndRewritesTheMarker) {
    const fs::path lib = makeLibrary(work.path() / "My Kinhaven Profile", "My Kinhaven Profile");
    // Backdate the marker so a rewrite with the current time would show.
    kh::library::MarkerRecord old;
    old.name = "My Kinhaven Profile";
    old.createdAt = 1234;
    kh::test::writeFile(lib / "Library.hearth", kh::library::serializeMarker(old));

    // The cleaned name is the folder's own: only the display name changes.
    Json status = jsonValue("rename_library", {{"name", "My Kinhaven Profile?"}});
    // Cleaning "My Kinhaven Profile?" gives the current folder name, so the folder stays put. Only
    // the marker's name changes, and createdAt keeps its backdated value.
    EXPECT_EQ(status["path"], lib.string());
    EXPECT_EQ(status["name"], "My Kinhaven Profile?");
    EXPECT_EQ(kh::library::readMarker(lib.string())->createdAt, 1234u);

    // The cleaned new name is checked against siblings in the library's parent, and a taken one
    // refuses the rename.
    fs::create_directories(work.path() / "Taken");
    EXPECT_EQ(error("rename_library", {{"name", "Taken"}}),
              "A folder with that name already exists in this location.");

    // " Our: Tree " is trimmed to "Our: Tree" for the display name and cleaned to "Our  Tree" (two
    // spaces) for the folder, which moves.
    status = jsonValue("rename_library", {{"name", " Our: Tree "}});
    const fs::path renamed = work.path() / "Our  Tree";
    EXPECT_EQ(
        status,
        (Json{{"state", "ok"}, {"path", renamed.string()}, {"label", "Our  Tree"}, {"name", "Our: Tree"}}));
    EXPECT_FALSE(fs::exists(lib));
    const auto marker = kh::library::readMarker(renamed.string());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->createdAt, 1234u);
    // The rewritten marker uses two-space indentation, the key order app, version, name,
    // createdAt, and no trailing newline.
    EXPECT_EQ(kh::test::readFile(renamed / "Library.hearth"),
              "{\n  \"app\": \"kinhaven\",\n  \"version\": 1,\n  \"name\": \"Our: Tree\",\n  \"createdAt\": "
              "1234\n}");
    EXPECT_EQ(jsonValue("library_status")["path"], renamed.string());
}

} // namespace
