// The recycle bin: moving files in, purging by the stamp in their names, emptying and counting.
#include "library_fixture.h"

#include "core/library/recycle_bin.h"

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace kh::library;
using kh::test::readFile;
using kh::test::TempDir;
using kh::test::writeFile;

namespace {

// Each test starts with a fresh library made by the fixture, and bin is its Recycle Bin folder.
class RecycleBin : public kh::test::LibraryTest {
protected:
    fs::path library = makeLibrary();
    fs::path bin = library / "Recycle Bin";

    // Sorted, so comparisons do not depend on the order the directory lists entries in.
    std::vector<std::string> binNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(bin))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A recycled name is the stamp, two underscores and the original file name. Only the file name is
// kept, so the second letter.pdf collides and gets " (1)" before its extension.
TEST_F(RecycleBin, RecycledFilesAreStampedAndMadeUnique) {
    fs::create_directories(library / "Documents" / "old");
    writeFile(library / "Documents" / "letter.pdf", "one");
    writeFile(library / "Documents" / "old" / "letter.pdf", "two");
    fs::remove(bin); // created on first use
    // The same t serves as both stamps and as now for the purge. With maxAgeDays 0 the cutoff
    // equals t, so both files are old enough.
    const std::uint64_t t = 1700000000;
    ASSERT_TRUE(recycleFile(library.string(), (library / "Documents" / "letter.pdf").string(), t).ok());
    ASSERT_TRUE(
        recycleFile(library.string(), (library / "Documents" / "old" / "letter.pdf").string(), t).ok());
    EXPECT_EQ(binNames(), (std::vector<std::string>{"1700000000__letter (1).pdf", "1700000000__letter.pdf"}));
    EXPECT_EQ(readFile(bin / "1700000000__letter.pdf"), "one");
    EXPECT_FALSE(fs::exists(library / "Documents" / "letter.pdf"));
    // Both are purged together.
    EXPECT_EQ(*purgeRecycleBin(library.string(), 0, t), 2u);
}

TEST_F(RecycleBin, OnlyFilesInsideTheLibraryAndOutsideTheBinMove) {
    const TempDir outside;
    writeFile(outside / "mine.pdf", "x");
    writeFile(bin / "1__kept.pdf", "x");
    writeFile(library / "Photos" / "p.jpg", "x");
    fs::create_directory(library / "Documents" / "folder");
    // Each of these answers null and moves nothing: a file outside the library, one already in the
    // bin, a path whose ".." steps climb out to that outside file, a folder, a missing file, a
    // sibling folder and an empty path.
    const std::string cases[] = {
        (outside / "mine.pdf").string(),
        (bin / "1__kept.pdf").string(),
        (library / "Documents" / ".." / ".." /
         fs::relative(outside.path() / "mine.pdf", library.parent_path()))
            .string(),
        (library / "Documents" / "folder").string(),
        (library / "Documents" / "missing.pdf").string(),
        (library.string() + "-twin/Photos/p.jpg"), // a sibling whose name merely starts the same
        "",
    };
    // The sibling's file really exists, so its refusal comes from the containment check rather
    // than from a missing file.
    writeFile(library.string() + "-twin/Photos/p.jpg", "x");
    for (const auto& path : cases)
        EXPECT_TRUE(value("recycle_file", {{"path", path}}).is_null()) << path;
    EXPECT_TRUE(fs::exists(outside / "mine.pdf"));
    EXPECT_TRUE(fs::exists(library.string() + "-twin/Photos/p.jpg"));
    EXPECT_EQ(binNames(), std::vector<std::string>{"1__kept.pdf"});

    // A path that only reaches the library through "." and ".." still counts as inside.
    EXPECT_TRUE(
        value("recycle_file", {{"path", (library / "Documents" / ".." / "Photos" / "p.jpg").string()}})
            .is_null());
    // The photo reached through ".." is now in the bin beside the kept file.
    ASSERT_EQ(binNames().size(), 2u);
    EXPECT_TRUE(binNames()[0].ends_with("__p.jpg"));

    // No library: nothing happens.
    writeFile(library / "Photos" / "q.jpg", "x");
    // Without its marker the folder is no longer an open library, and recycle_file leaves the file
    // where it is.
    fs::remove(library / "Library.hearth");
    EXPECT_TRUE(value("recycle_file", {{"path", (library / "Photos" / "q.jpg").string()}}).is_null());
    EXPECT_TRUE(fs::exists(library / "Photos" / "q.jpg"));
}

TEST_F(RecycleBin, RecycleCopiesAcrossFileSystems) {
    std::string pattern = "/dev/shm/kinhaven-test-XXXXXX";
    struct stat here {
    }, there{};
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern.data()))
        GTEST_SKIP() << "no /dev/shm to put a second file system under the library";
    const fs::path other = pattern;
    ::stat(library.c_str(), &here);
    ::stat(other.c_str(), &there);
    if (here.st_dev == there.st_dev) {
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system as " << library << "; nothing crosses devices";
    }
    // Photos lives on the other file system, linked into the library.
    fs::remove(library / "Photos");
    // Photos becomes a link to a folder on another device, so the file cannot be renamed into the
    // bin. It must be copied there and the original removed.
    fs::create_directory_symlink(other, library / "Photos");
    writeFile(other / "big.jpg", std::string(300000, 'b'));
    EXPECT_TRUE(value("recycle_file", {{"path", (library / "Photos" / "big.jpg").string()}}).is_null());
    EXPECT_FALSE(fs::exists(other / "big.jpg"));
    ASSERT_EQ(binNames().size(), 1u);
    EXPECT_EQ(readFile(bin / binNames()[0]), std::string(300000, 'b'));
    fs::remove_all(other);
}

// recycledStamp reads the digits before the first "__", or the whole name when there is none. One
// leading "+" is allowed. A "-", a leading space, a non-digit, no digits or a value above 2^64-1
// gives no stamp.
TEST_F(RecycleBin, StampReading) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"100__a.pdf", 100},
        {"+100__a.pdf", 100},
        {"100", 100},
        {"0__x", 0},
        {"100__b__c.txt", 100},
        {"notes.txt", std::nullopt},
        {"-5__a.txt", std::nullopt},
        {"12a__b.txt", std::nullopt},
        {" 1__a", std::nullopt},
        {"__a", std::nullopt},
        {"+__a", std::nullopt},
        {"++1__a", std::nullopt},
        {"18446744073709551615__a", 18446744073709551615ull},
        {"18446744073709551616__a", std::nullopt},
    };
    for (const auto& [name, stamp] : cases)
        EXPECT_EQ(recycledStamp(name), stamp) << name;
}

TEST_F(RecycleBin, PurgeBoundaries) {
    const std::uint64_t now = 1800000000;
    const std::uint64_t day = 86400;
    // The cutoff is now minus maxAgeDays times 86400: 1800000000 - 30 * 86400 = 1797408000. It
    // clamps to 0 when the subtraction would go below zero or the product overflows.
    EXPECT_EQ(purgeCutoff(now, 30), now - 30 * day);
    EXPECT_EQ(purgeCutoff(now, 0), now);
    EXPECT_EQ(purgeCutoff(now, 1000000), 0u);              // before 1970
    EXPECT_EQ(purgeCutoff(now, 1ull << 62), 0u);           // the product overflows
    // This is the smallest day count whose product with 86400 exceeds UINT64_MAX.
    EXPECT_EQ(purgeCutoff(now, UINT64_MAX / day + 1), 0u); // just past overflow

    // Each name carries whether it is purged at maxAgeDays 30, 0 and 2^62. A stamp equal to the
    // cutoff is purged, and a future stamp never is. At 2^62 the cutoff is 0, so only the epoch
    // file goes.
    struct Case {
        std::string name;
        bool purgedAt30, purgedAt0, purgedAtHuge;
    } cases[] = {
        {std::to_string(now - 30 * day) + "__exact.pdf", true, true, false},
        {std::to_string(now - 30 * day + 1) + "__young.pdf", false, true, false},
        {"+" + std::to_string(now - 31 * day) + "__a.pdf", true, true, false},
        {std::to_string(now) + "__today.pdf", false, true, false},
        {std::to_string(now + 1) + "__future.pdf", false, false, false},
        {"0__epoch.pdf", true, true, true},
        {"notes.txt", false, false, false},
        {"-5__a.txt", false, false, false},
        {"12a__b.txt", false, false, false},
    };
    // pick points to the member of Case that holds the expected outcome for this age.
    for (auto [maxAge, pick] : {std::pair{30ull, &Case::purgedAt30}, std::pair{0ull, &Case::purgedAt0},
                                std::pair{1ull << 62, &Case::purgedAtHuge}}) {
        // The bin is rebuilt for each age because the previous purge removed some of the files.
        fs::remove_all(bin);
        // "1__folder" has a stamp that is old enough at 30 and 0 days, so its survival shows that
        // folders are skipped.
        fs::create_directories(bin / "1__folder");
        std::uint64_t expected = 0;
        for (const auto& c : cases) {
            writeFile(bin / c.name, "x");
            // Adding each bool counts the files this age should remove.
            expected += c.*pick;
        }
        auto removed = purgeRecycleBin(library.string(), maxAge, now);
        ASSERT_TRUE(removed.ok());
        EXPECT_EQ(*removed, expected) << "maxAgeDays " << maxAge;
        for (const auto& c : cases)
            EXPECT_EQ(fs::exists(bin / c.name), !(c.*pick)) << c.name << " at maxAgeDays " << maxAge;
        EXPECT_TRUE(fs::is_directory(bin / "1__folder")); // sub-folders are neither entered nor removed
    }
}

// At 30 days 0__old goes and the file stamped a day ahead stays. UINT64_MAX days clamps the cutoff
// to 0, leaving nothing old enough. A missing bin and a missing library both answer 0 rather than
// failing.
TEST_F(RecycleBin, PurgeCommand) {
    writeFile(bin / "0__old.pdf", "x");
    writeFile(bin / (std::to_string(secondsNow() + 86400) + "__tomorrow.pdf"), "x");
    EXPECT_EQ(value("purge_recycle_bin", {{"maxAgeDays", 30}}), 1);
    EXPECT_EQ(value("purge_recycle_bin", {{"maxAgeDays", UINT64_MAX}}), 0);
    fs::remove_all(bin);
    EXPECT_EQ(value("purge_recycle_bin", {{"maxAgeDays", 0}}), 0);
    fs::remove(library / "Library.hearth");
    EXPECT_EQ(value("purge_recycle_bin", {{"maxAgeDays", 0}}), 0);
}

// Info counts files at every depth and sums their sizes: three of 5 bytes, one of 3 and one of 1
// give count 5 and 19 bytes, without the linked folder's file. Empty reports only the three
// top-level files, yet it removes the sub-folders and the link too.
TEST_F(RecycleBin, EmptyCountsTopLevelFilesWhileInfoCountsEverything) {
    for (const char* name : {"1__a.pdf", "notes.txt", "-5__b.txt"})
        writeFile(bin / name, "12345");
    fs::create_directories(bin / "sub" / "deeper");
    writeFile(bin / "sub" / "c.pdf", "123");
    writeFile(bin / "sub" / "deeper" / "d.pdf", "1");
    const TempDir outside;
    writeFile(outside / "kept.pdf", "1234567");
    fs::create_directory_symlink(outside.path(), bin / "linked");

    EXPECT_EQ(jsonValue("recycle_bin_info"), Json::parse(R"({"count":5,"bytes":19})"));
    EXPECT_EQ(value("empty_recycle_bin"), 3);
    EXPECT_TRUE(fs::is_directory(bin));
    EXPECT_TRUE(fs::is_empty(bin));
    EXPECT_TRUE(fs::exists(outside / "kept.pdf")); // a linked folder is never followed
    EXPECT_EQ(jsonValue("recycle_bin_info"), Json::parse(R"({"count":0,"bytes":0})"));

    // A missing bin counts as empty for both commands.
    fs::remove(bin);
    EXPECT_EQ(value("empty_recycle_bin"), 0);
    EXPECT_EQ(jsonValue("recycle_bin_info"), Json::parse(R"({"count":0,"bytes":0})"));
}

// Emptying needs an open library and fails without one, while info answers zeros and the file in
// the bin is kept.
TEST_F(RecycleBin, WithoutALibrary) {
    writeFile(bin / "1__a.pdf", "12345");
    fs::remove(library / "Library.hearth");
    EXPECT_EQ(error("empty_recycle_bin"), "No library is currently open.");
    EXPECT_EQ(jsonValue("recycle_bin_info"), Json::parse(R"({"count":0,"bytes":0})"));
    EXPECT_TRUE(fs::exists(bin / "1__a.pdf"));
}

// With a file in the bin's place, recycling fails with the "exists" text and purge and empty fail
// with "not a directory". The document being recycled stays where it was.
TEST_F(RecycleBin, ABinThatIsNotAFolderFailsWithTheSystemsText) {
    fs::remove(bin);
    writeFile(bin, "a file where the bin should be");
    writeFile(library / "Documents" / "a.pdf", "x");
    EXPECT_EQ(error("recycle_file", {{"path", (library / "Documents" / "a.pdf").string()}}),
              "File exists (os error 17)");
    EXPECT_EQ(error("purge_recycle_bin", {{"maxAgeDays", 0}}), "Not a directory (os error 20)");
    EXPECT_EQ(error("empty_recycle_bin"), "Not a directory (os error 20)");
    EXPECT_TRUE(fs::exists(library / "Documents" / "a.pdf"));
}

} // namespace

// Undo asks where a file went and brings it back; only a file in the bin moves, only to a free
// place inside the library.
TEST_F(RecycleBin, RecycledFilesCanBeBroughtBackOnlyIntoTheLibrary) {
    const TempDir outside;
    writeFile(outside / "other.pdf", "x");
    writeFile(library / "Documents" / "a.pdf", "a");
    // With answerBinPath set, the answer is the file's new path in the bin instead of null.
    const Json binPath = value(
        "recycle_file", {{"path", (library / "Documents" / "a.pdf").string()}, {"answerBinPath", true}});
    ASSERT_TRUE(binPath.is_string());
    EXPECT_EQ(readFile(binPath.get<std::string>()), "a");
    // Nothing moved: nothing to answer.
    EXPECT_TRUE(
        value("recycle_file", {{"path", (library / "Documents" / "a.pdf").string()}, {"answerBinPath", true}})
            .is_null());

    // An occupied target refuses the restore, so no existing file is overwritten.
    const std::string taken = (library / "Documents" / "b.pdf").string();
    writeFile(taken, "b");
    struct Case {
        std::string binPath, path;
        const char* error;
    };
    // Each case holds a substring of the expected error. The source may be outside the bin or
    // missing from it, and the target outside the library, inside the bin, or already taken.
    const std::vector<Case> refused = {
        {(outside / "other.pdf").string(), (library / "Documents" / "o.pdf").string(),
         "no longer in the Recycle Bin"},
        {(bin / "missing.pdf").string(), (library / "Documents" / "m.pdf").string(),
         "no longer in the Recycle Bin"},
        {binPath.get<std::string>(), (outside / "a.pdf").string(), "outside the library"},
        {binPath.get<std::string>(), (bin / "again.pdf").string(), "outside the library"},
        {binPath.get<std::string>(), taken, "Another file is already at"},
    };
    for (const auto& c : refused)
        EXPECT_NE(error("restore_recycled_file", {{"binPath", c.binPath}, {"path", c.path}}).find(c.error),
                  std::string::npos)
            << c.binPath << " -> " << c.path;
    EXPECT_EQ(readFile(outside / "other.pdf"), "x");
    EXPECT_EQ(readFile(taken), "b");

    // The target's folder does not exist yet. The restore makes it, moves the file out of the bin
    // and answers null.
    const fs::path back = library / "Documents" / "new folder" / "a.pdf";
    EXPECT_TRUE(value("restore_recycled_file", {{"binPath", binPath}, {"path", back.string()}}).is_null());
    EXPECT_EQ(readFile(back), "a");
    EXPECT_FALSE(fs::exists(binPath.get<std::string>()));
}
