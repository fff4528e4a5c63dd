// Every command that writes folders or archives, with a failure and then a crash injected at each
// of its disk steps in turn (a crash: a child process ends right there). Whatever the step,
// nothing half-made ever shows under a library's name or at an archive's destination, and once
// the next start has settled the work, the registry names one whole library and no hidden
// leftover or journal record remains.
#include "library_fixture.h"

#include "core/library/commands.h"
#include "core/library/registry.h"
#include "core/library/zip_reader.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kh::library::Json;
using kh::util::DiskStep;

namespace {

// Files by path relative to the root (their bytes) and folders (a trailing "/", no bytes).
using Tree = std::map<std::string, std::string>;

// The temporary file of an atomic replacement that a crash cut short is left out: it is hidden,
// never read, and replaced by the next write.
Tree snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            tree[rel + "/"] = "";
        else if (rel != ".Library.hearth.tmp" && rel != ".library.db.tmp")
            tree[rel] = kh::test::readFile(entry.path());
    }
    return tree;
}

// The paths where two trees differ (empty when they are the same), short enough to read.
std::string differences(const Tree& got, const Tree& wanted) {
    std::string text;
    for (const auto& [path, bytes] : got)
        if (!wanted.contains(path))
            text += " +" + path;
        else if (wanted.at(path) != bytes)
            text += " ~" + path;
    for (const auto& [path, bytes] : wanted)
        if (!got.contains(path))
            text += " -" + path;
    return text;
}

// The entries of an archive in the same form; nothing when it cannot be read whole.
std::optional<Tree> archiveTree(const fs::path& zip) {
    auto reader = kh::library::ZipReader::open(zip.string());
    if (!reader)
        return std::nullopt;
    Tree tree;
    for (std::uint64_t i = 0; i < (*reader)->entryCount(); ++i) {
        auto entry = (*reader)->entry(i);
        if (!entry)
            return std::nullopt;
        std::string bytes;
        auto read = (*reader)->read(i, [&](const char* data, std::size_t size) {
            bytes.append(data, size);
            return kh::okStatus();
        });
        if (!read)
            return std::nullopt;
        tree[entry->name] = bytes;
    }
    return tree;
}

// What an archive of a library holds: everything but the top-level Backups and Recycle Bin.
Tree archived(Tree tree) {
    std::erase_if(tree, [](const auto& item) {
        return item.first.starts_with("Backups/") || item.first.starts_with("Recycle Bin/");
    });
    return tree;
}

std::vector<fs::path> hiddenLeftovers(const fs::path& root) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().starts_with(".kinhaven-"))
            found.push_back(it->path());
    return found;
}

constexpr int kStopped = 42;
constexpr int kFinished = 43;

// Counts the steps it is asked about; fails the chosen one, or ends the process there.
class StepTrap : public kh::util::DiskSteps {
public:
    enum class Mode { Count, Fail, Stop };
    Mode mode = Mode::Count;
    int at = 0;
    std::string crossVolume; // the first rename of this path fails as it does across volumes
    mutable int seen = 0;
    mutable bool crossed = false;

    kh::Status before(DiskStep step, const std::string& path) const override {
        if (step == DiskStep::Rename && path == crossVolume && !crossed) {
            crossed = true;
            return kh::fail("Invalid cross-device link (os error 18)");
        }
        if (++seen != at || mode == Mode::Count)
            return kh::okStatus();
        if (mode == Mode::Stop)
            ::_exit(kStopped);
        return kh::fail("Injected failure");
    }
    void reset(Mode newMode, int newAt) {
        mode = newMode;
        at = newAt;
        seen = 0;
        crossed = false;
    }
};

// A folder in memory where there is one: flushing costs nothing there, and the steps are the
// same on every file system.
class FastFolder {
public:
    FastFolder() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kinhaven-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~FastFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// HOME inside a fast folder for the life of the object, in place of the fixture's home.
class FastHome {
public:
    FastHome()
        : old_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        ::setenv("HOME", folder_.path().c_str(), 1);
    }
    ~FastHome() { ::setenv("HOME", old_.c_str(), 1); }
    const fs::path& path() const { return folder_.path(); }

private:
    FastFolder folder_;
    std::string old_;
};

class CrashSafety : public kh::test::LibraryTest, public ::testing::WithParamInterface<std::string> {
protected:
    FastHome fastHome;
    FastFolder work;
    kh::test::TempDir archives;
    std::shared_ptr<StepTrap> trap = std::make_shared<StepTrap>();
    std::shared_ptr<kh::library::CommandTable> gated = kh::library::makeCommandTable(trap);
    fs::path lib = work.path() / "a" / "Family";
    fs::path archive = archives.path() / "family.zip";
    fs::path dest = work.path() / "out" / "backup.zip";
    Tree expected;

    void SetUp() override {
        fresh();
        expected = snapshot(lib);
        ASSERT_TRUE(table->call("export_library_zip", {{"dest", archive.string()}}).ok());
    }

    // The starting point of every run: one registered library, an earlier archive at the
    // destination, nothing else.
    void fresh() {
        for (const auto& entry : fs::directory_iterator(work.path()))
            fs::remove_all(entry.path());
        fs::remove_all(settingsFolder());
        makeLibrary(lib, "Family");
        kh::library::MarkerRecord marker;
        marker.name = "Family";
        marker.createdAt = 1234;
        kh::test::writeFile(lib / "Library.hearth", kh::library::serializeMarker(marker));
        kh::test::writeFile(lib / "library.db", R"({"people":[{"id":"p1"},{"id":"p2"}]})");
        for (int i = 1; i <= 4; ++i)
            kh::test::writeFile(lib / "Photos" / ("p" + std::to_string(i) + ".jpg"),
                                std::string(i * 999, 'a' + i));
        kh::test::writeFile(lib / "Documents" / "deep" / "letter.txt", "Dear all");
        kh::test::writeFile(lib / ".hidden", "kept too");
        kh::test::writeFile(dest, "an earlier backup");
        fs::create_directories(work.path() / "b");
        fs::create_directories(work.path() / "imports");
    }

    Json args() const {
        const std::string name = GetParam();
        if (name == "move_across_volumes" || name == "move_on_one_volume")
            return {{"destParent", (work.path() / "b").string()}};
        if (name == "import")
            return {{"zipPath", archive.string()},
                    {"destParent", (work.path() / "imports").string()},
                    {"name", "Ours"}};
        if (name == "create")
            return {{"name", "Second"}, {"parentDir", work.path().string()}};
        if (name == "rename")
            return {{"name", "Renamed"}};
        if (name == "start_fresh")
            return {{"backupDest", dest.string()}};
        if (name == "export_zip" || name == "save_data")
            return {{"dest", dest.string()}, {"json", R"({"people":[]})"}};
        if (name == "recycle_across_volumes")
            return {{"path", (lib / "Photos" / "p1.jpg").string()}};
        return {{"dest", dest.string()}};
    }
    std::string command() const {
        const std::string name = GetParam();
        if (name.starts_with("move"))
            return "move_library";
        if (name == "import")
            return "import_library";
        if (name == "create")
            return "create_library";
        if (name == "rename")
            return "rename_library";
        if (name == "recycle_across_volumes")
            return "recycle_file";
        return name;
    }
    std::string crossVolume() const {
        if (GetParam() == "move_across_volumes")
            return lib.string();
        if (GetParam() == "recycle_across_volumes")
            return (lib / "Photos" / "p1.jpg").string();
        return {};
    }

    fs::path settingsFolder() const { return fastHome.path() / ".local" / "share" / kh::platform::kAppId; }

    std::optional<std::string> active() const { return kh::library::readRegistry().activeLibrary; }

    // The archive at the destination is the earlier one or a complete new one, never partial.
    void expectDestinationWhole(const std::string& document) const {
        if (kh::test::readFile(dest) == "an earlier backup")
            return;
        const auto tree = archiveTree(dest);
        ASSERT_TRUE(tree) << "a partial archive at the destination";
        Tree wanted = archived(expected);
        wanted["library.db"] = document;
        EXPECT_EQ(differences(*tree, wanted), "");
    }

    // The library the command started from, with what the command may change in it.
    void expectStartingLibraryWhole() const {
        const std::string name = GetParam();
        if (!fs::exists(lib) || name == "rename")
            return;
        Tree tree = snapshot(lib);
        Tree wanted = expected;
        if ((name == "export_zip" || name == "save_data") && tree["library.db"] == R"({"people":[]})")
            wanted["library.db"] = tree["library.db"];
        if (name == "recycle_across_volumes") {
            std::erase_if(tree, [](const auto& item) { return item.first.starts_with("Recycle Bin/"); });
            std::erase_if(wanted, [](const auto& item) { return item.first.starts_with("Recycle Bin/"); });
            if (!tree.contains("Photos/p1.jpg"))
                wanted.erase("Photos/p1.jpg");
        }
        EXPECT_EQ(differences(tree, wanted), "");
    }

    // What must hold at every moment: nothing half-made under a library's name.
    void expectNothingHalfMade() const {
        const std::string name = GetParam();
        expectStartingLibraryWhole();
        for (const fs::path& place : {work.path() / "b" / "Family", work.path() / "imports" / "Ours"}) {
            if (fs::exists(place)) {
                EXPECT_EQ(differences(snapshot(place), expected), "") << place;
            }
        }
        if (name == "rename" && fs::exists(work.path() / "a" / "Renamed")) {
            Tree tree = snapshot(work.path() / "a" / "Renamed");
            EXPECT_TRUE(tree.contains("Library.hearth"));
            tree.erase("Library.hearth");
            Tree wanted = expected;
            wanted.erase("Library.hearth");
            EXPECT_EQ(differences(tree, wanted), "");
        }
        if (name == "create" && kh::library::hasMarker((work.path() / "Second").string())) {
            const Tree tree = snapshot(work.path() / "Second");
            for (const char* part : {"library.db", "Photos/", "Documents/", "Thumbnails/", "Recycle Bin/",
                                     "Backups/", "Exports/"})
                EXPECT_TRUE(tree.contains(part)) << "a marked library without " << part;
        }
        if (name == "start_fresh" || name == "export_library_zip")
            expectDestinationWhole(expected.at("library.db"));
        if (name == "export_zip") // a failed write of library.db is ignored: the archive holds what is there
            expectDestinationWhole(kh::test::readFile(lib / "library.db"));
        if (name == "recycle_across_volumes") {
            const bool inPlace = fs::exists(lib / "Photos" / "p1.jpg");
            bool inBin = false;
            for (const auto& entry : fs::directory_iterator(lib / "Recycle Bin"))
                if (!entry.path().filename().string().starts_with(".")) {
                    EXPECT_TRUE(entry.path().string().ends_with("__p1.jpg"));
                    EXPECT_EQ(kh::test::readFile(entry.path()), expected.at("Photos/p1.jpg"));
                    inBin = true;
                }
            EXPECT_TRUE(inPlace || inBin) << "the file is lost";
        }
    }

    // What must hold once the next start has settled the work.
    void expectSettled() const {
        EXPECT_EQ(hiddenLeftovers(work.path()), std::vector<fs::path>{});
        EXPECT_EQ(hiddenLeftovers(fastHome.path()), std::vector<fs::path>{});
        EXPECT_FALSE(fs::exists(settingsFolder() / "unfinished.json"));
        const std::string name = GetParam();
        const auto registered = active();
        if (name == "start_fresh" && !registered) {
            EXPECT_EQ(differences(snapshot(lib), expected), "")
                << "the library stays on disk after a fresh start";
            return;
        }
        ASSERT_TRUE(registered) << "no library registered";
        const fs::path now = *registered;
        EXPECT_TRUE(kh::library::hasMarker(now.string())) << now;
        std::vector<fs::path> places = {lib};
        if (name.starts_with("move"))
            places.push_back(work.path() / "b" / "Family");
        if (name == "import")
            places.push_back(work.path() / "imports" / "Ours");
        if (name == "rename")
            places.push_back(work.path() / "a" / "Renamed");
        if (name == "create")
            places.push_back(work.path() / "Second");
        EXPECT_NE(std::find(places.begin(), places.end(), now), places.end()) << now;
        // Exactly one of the old and the new place holds the library (a new library is extra).
        if (name.starts_with("move") || name == "rename") {
            EXPECT_EQ(fs::exists(places[0]) + fs::exists(places[1]), 1);
        }
        if (name == "import" && fs::exists(places[1])) {
            EXPECT_EQ(now, places[1]) << "an unregistered import is left";
        }
        if (name.starts_with("move") || name == "import") {
            EXPECT_EQ(differences(snapshot(now), expected), "");
        }
    }

    // Runs the command with the trap set; a stop runs it in a child process that ends at the step.
    // Answers false when the command finished before reaching step `at`.
    bool run(StepTrap::Mode mode, int at, std::optional<kh::library::Answer>& answer) {
        trap->reset(mode, at);
        trap->crossVolume = crossVolume();
        if (mode != StepTrap::Mode::Stop) {
            answer = gated->call(command(), args());
            return mode == StepTrap::Mode::Count || trap->seen >= at;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            (void)gated->call(command(), args());
            ::_exit(kFinished);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        return WIFEXITED(status) && WEXITSTATUS(status) == kStopped;
    }
};

TEST_P(CrashSafety, AFailureOrACrashAtAnyStepLeavesOneWholeLibrary) {
    std::optional<kh::library::Answer> answer;
    ASSERT_TRUE(run(StepTrap::Mode::Count, 0, answer));
    ASSERT_TRUE(answer->ok()) << answer->error();
    const int steps = trap->seen;
    ASSERT_GT(steps, 3);
    expectNothingHalfMade();
    expectSettled();

    for (const auto mode : {StepTrap::Mode::Fail, StepTrap::Mode::Stop}) {
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE((mode == StepTrap::Mode::Fail ? "failure at step " : "crash at step ") +
                         std::to_string(at) + " of " + std::to_string(steps));
            fresh();
            answer.reset();
            ASSERT_TRUE(run(mode, at, answer));
            expectNothingHalfMade();
            if (answer) {
                // A failure undoes its work at once; work that succeeded with something left
                // over says where it is, or keeps its record so that the next start removes it.
                const auto leftovers = hiddenLeftovers(work.path());
                if (!answer->ok()) {
                    EXPECT_EQ(leftovers, std::vector<fs::path>{}) << answer->error();
                } else if (!leftovers.empty()) {
                    const Json status = answer->value().is_string()
                                            ? Json::parse(answer->value().get<std::string>(), nullptr, false)
                                            : Json();
                    EXPECT_TRUE(status.contains("leftBehind") ||
                                fs::exists(settingsFolder() / "unfinished.json"));
                }
                if (GetParam().starts_with("move") && active() != lib.string()) {
                    EXPECT_TRUE(answer->ok()) << "a move that registered its new place must not fail";
                }
            }
            const auto status = table->call("library_status", Json::object());
            ASSERT_TRUE(status.ok()) << status.error();
            expectSettled();
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashSafety,
                         ::testing::Values("move_across_volumes", "move_on_one_volume", "import", "create",
                                           "rename", "start_fresh", "export_library_zip", "export_zip",
                                           "save_data", "recycle_across_volumes"),
                         [](const auto& info) { return info.param; });

} // namespace
