// `kinhaven-cli call` killed with SIGKILL at random moments while it moves a library to another
// file system or imports an archive. After every kill, the next start (library_status) must find
// one registered, whole library, no half-made folder under a library's name and no hidden leftover.
// KH_KILL_ROUNDS sets the number of kills and KH_KILL_PHOTOS the library's photos (two dozen
// kills of a small library by default, to stay fast).
#include "core/library/library_archive.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

namespace {

// Maps each path relative to root onto the file's bytes. Folders get a trailing "/" and empty
// content, so two snapshots are equal only when they hold the same folders, including empty ones,
// and the same files with the same bytes.
Tree snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(entry.path(), root).string();
        tree[entry.is_directory() ? rel + "/" : rel] =
            entry.is_directory() ? "" : kh::test::readFile(entry.path());
    }
    return tree;
}

// Everything hidden that this application leaves while it works, anywhere below `root`.
std::vector<fs::path> hiddenLeftovers(const fs::path& root) {
    std::vector<fs::path> found;
    // Walks the whole tree recursively and collects any entry, file or folder, whose name begins
    // with ".kinhaven-".
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().starts_with(".kinhaven-"))
            found.push_back(entry.path());
    return found;
}

int setting(const char* name, int fallback) {
    const char* wished = std::getenv(name);
    // atoi yields 0 for text that is not a number, and std::max raises that to 1. So
    // KH_KILL_ROUNDS=0 or "abc" gives one round, while an unset variable gives the fallback.
    return wished ? std::max(1, std::atoi(wished)) : fallback;
}

int rounds() {
    return setting("KH_KILL_ROUNDS", 24);
}

// Each test has a library, "Family", under a temporary folder (here) and a second folder on
// /dev/shm (there), which must be on another file system. expected holds the library's tree as
// first written, and every later state is compared with it.
class CrashKill : public ::testing::Test {
protected:
    kh::test::ScopedHome home;
    kh::test::TempDir here;
    fs::path there;
    // This member relies on here being initialised first, which holds because members are
    // initialised in the order they are declared.
    fs::path lib = here.path() / "Family";
    Tree expected;
    // Seeded from random_device, so each run kills the child at different moments.
    std::mt19937 random{std::random_device{}()};

    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in the buffer in place, so pattern then holds the created
        // folder's path.
        std::string pattern = "/dev/shm/kinhaven-kill-XXXXXX";
        if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern.data()))
            GTEST_SKIP() << "no /dev/shm to move the library to another file system";
        there = pattern;
        struct stat a {
        }, b{};
        ::stat(here.path().c_str(), &a);
        ::stat(there.c_str(), &b);
        // Equal st_dev values mean both folders are on one file system. A move there would not
        // cross file systems, so the test skips.
        if (a.st_dev == b.st_dev)
            GTEST_SKIP() << "/dev/shm is on the same file system as " << here.path();
        // 50 people and photos of a few kilobytes each.
        ASSERT_TRUE(kh::library::initialiseLibrary(lib.string(), "Family").ok());
        ASSERT_TRUE(kh::library::registerLibrary(lib.string()).ok());
        nlohmann::json people = nlohmann::json::array();
        for (int i = 0; i < 50; ++i)
            people.push_back({{"id", "p" + std::to_string(i)}, {"givenName", "Person " + std::to_string(i)}});
        kh::test::writeFile(lib / "library.db", nlohmann::json{{"people", people}}.dump());
        // Photo i holds 4000 + 997·i copies of one letter. For example, photo 2 is 5994 bytes of
        // 'c', so the files differ in both size and content.
        for (int i = 0; i < setting("KH_KILL_PHOTOS", 10); ++i)
            kh::test::writeFile(lib / "Photos" / ("photo" + std::to_string(i) + ".jpg"),
                                std::string(4000 + 997 * i, static_cast<char>('a' + i % 26)));
        kh::test::writeFile(lib / "Documents" / "letters" / "letter.txt", "Dear all");
        // Taken after every file is written, so it is the library as it must look after any kill.
        expected = snapshot(lib);
    }
    void TearDown() override {
        // there stays empty when SetUp skips before mkdtemp succeeds, and then nothing is removed.
        if (!there.empty())
            fs::remove_all(there);
    }

    // Starts `kinhaven-cli call NAME JSON`; answers the child's id.
    static pid_t start(const std::string& name, const std::string& json) {
        const pid_t child = ::fork();
        if (child == 0) {
            // In the child, stdout and stderr go to /dev/null. If execl fails, _exit(127) leaves
            // without running the parent's atexit handlers or test framework state.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(KH_CLI_PATH, KH_CLI_PATH, "call", name.c_str(), json.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    }

    // Runs the command to the end; answers how long it took.
    static std::chrono::microseconds timed(const std::string& name, const std::string& json) {
        const auto begun = std::chrono::steady_clock::now();
        int status = 0;
        ::waitpid(start(name, json), &status, 0);
        // A run that is not killed must exit normally with status 0, or its timing would not mean
        // anything.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     begun);
    }

    // Runs the command and kills it at a random moment within `span`; answers whether it was
    // still running then.
    bool killSomewhere(const std::string& name, const std::string& json, std::chrono::microseconds span) {
        const pid_t child = start(name, json);
        // Sleeps for a uniformly chosen time between 0 and span microseconds, inclusive, before
        // the kill.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, span.count())(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // True only if SIGKILL arrived before the child exited on its own. A child that had
        // already finished counts as not killed mid-way.
        return WIFSIGNALED(status);
    }

    // The next start: settles what was cut short and answers the registered library.
    fs::path settle() {
        // The next start: library_status must report state "ok" and no "leftBehind" entry, and its
        // "path" is the library that is registered afterwards.
        const auto status = kh::test::runProcess(KH_CLI_PATH, {"call", "library_status"});
        EXPECT_EQ(status.status, 0) << status.err;
        const auto json = nlohmann::json::parse(status.out, nullptr, false);
        EXPECT_EQ(json.value("state", ""), "ok") << status.out;
        EXPECT_FALSE(json.contains("leftBehind")) << status.out;
        return json.value("path", "");
    }

    void expectNoLeftovers() {
        EXPECT_EQ(hiddenLeftovers(here.path()), std::vector<fs::path>{});
        EXPECT_EQ(hiddenLeftovers(there), std::vector<fs::path>{});
        // The record of unfinished work under the home's data folder must also be gone once
        // library_status has run.
        EXPECT_FALSE(
            fs::exists(home.path() / ".local" / "share" / "app.kinhaven.desktop" / "unfinished.json"));
    }
};

TEST_F(CrashKill, MovingToAnotherDriveKilledAnywhereLeavesOneWholeLibrary) {
    const auto moveTo = [](const fs::path& parent) {
        return nlohmann::json{{"destParent", parent.string()}}.dump();
    };
    // One trip each way unkilled gives the span to kill within.
    const auto span =
        std::max(timed("move_library", moveTo(there)), timed("move_library", moveTo(here.path()))) * 5 / 4;
    int killedMidWay = 0;
    fs::path at = lib;
    // Stops at the first failure so that one broken state does not cascade through the remaining
    // rounds.
    for (int round = 0; round < rounds() && !HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        // Each round moves the library to whichever of the two folders it is not in now.
        const fs::path other = at.parent_path() == here.path() ? there : here.path();
        // The bool adds 1 only when the kill landed while the move was still running.
        killedMidWay += killSomewhere("move_library", moveTo(other), span);
        const fs::path now = settle();
        // ASSERT stops the round: the later checks would be meaningless if the library were in
        // neither place.
        ASSERT_TRUE(now == here.path() / "Family" || now == there / "Family") << now;
        EXPECT_EQ(snapshot(now), expected);
        const fs::path elsewhere = (now.parent_path() == here.path() ? there : here.path()) / "Family";
        EXPECT_FALSE(fs::exists(elsewhere)) << "a second library is left at " << elsewhere;
        expectNoLeftovers();
        // The next round starts from wherever settle found the library, whether or not the move
        // finished.
        at = now;
    }
    std::cout << "[ kill test ] move: " << rounds() << " kills, " << killedMidWay << " while it ran, span "
              << span.count() << " us\n";
}

TEST_F(CrashKill, ImportingAnArchiveKilledAnywhereLeavesNothingHalfMade) {
    const fs::path zip = here.path() / "family.zip";
    // The archive is written from the untouched library, so a completed import must match
    // expected.
    ASSERT_TRUE(kh::library::writeLibraryArchive(lib.string(), zip.string()).ok());
    const fs::path parent = there / "imports";
    fs::create_directories(parent);
    const std::string json = nlohmann::json{
        {"zipPath", zip.string()},
        {"destParent", parent.string()},
        {"name", "Imported"}}.dump();
    // Registers the original library again and deletes any import, so each round starts from the
    // same state.
    const auto reset = [&] {
        ASSERT_TRUE(kh::library::registerLibrary(lib.string()).ok());
        fs::remove_all(parent / "Imported");
    };
    // One complete import measures the span. reset then undoes it before the kills begin.
    const auto span = timed("import_library", json) * 5 / 4;
    reset();
    int killedMidWay = 0;
    for (int round = 0; round < rounds() && !HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        killedMidWay += killSomewhere("import_library", json, span);
        const fs::path now = settle();
        // Either the kill left the original library registered, or the import finished and was
        // registered.
        ASSERT_TRUE(now == lib || now == parent / "Imported") << now;
        // The source library must never be changed by an import, whether it was killed or not.
        EXPECT_EQ(snapshot(lib), expected);
        // The only entry allowed under the imports folder is the registered import, and it must be
        // whole.
        for (const auto& entry : fs::directory_iterator(parent)) {
            EXPECT_EQ(entry.path(), now) << "an unregistered import is left";
            EXPECT_EQ(snapshot(entry.path()), expected) << entry.path();
        }
        expectNoLeftovers();
        reset();
    }
    std::cout << "[ kill test ] import: " << rounds() << " kills, " << killedMidWay << " while it ran, span "
              << span.count() << " us\n";
}

} // namespace
