// The registry file, the library's states and the commands that report and switch them.
#include "library_fixture.h"

#include "core/library/active_library.h"

#include <sys/stat.h>

namespace fs = std::filesystem;
using kh::library::Json;
using kh::test::readFile;
using kh::test::writeFile;

namespace {

class LibraryState : public kh::test::LibraryTest {};

// Quotes in the folder name and in the display name must come out escaped. The registry holds the
// active path and a label taken from the folder's name, not the display name.
TEST_F(LibraryState, RegistryAndMarkerAreWrittenInTheirExactForm) {
    const fs::path folder = makeLibrary(home.path() / "Family \"Tree\"", "Mum's \"book\"");
    EXPECT_EQ(readFile(registryFile()),
              "{\n  \"activeLibrary\": \"" + home.path().string() +
                  "/Family \\\"Tree\\\"\",\n  \"label\": \"Family \\\"Tree\\\"\"\n}");
    const std::string marker = readFile(folder / "Library.hearth");
    // createdAt is in seconds. Since the library was just made, it must fall within 5 seconds of
    // secondsNow.
    const auto stamp = Json::parse(marker)["createdAt"].get<std::uint64_t>();
    EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(kh::library::secondsNow()), 5);
    EXPECT_EQ(marker, "{\n  \"app\": \"kinhaven\",\n  \"version\": 1,\n  \"name\": \"Mum's \\\"book\\\"\",\n"
                      "  \"createdAt\": " +
                          std::to_string(stamp) + "\n}");
    // Atomic replacement leaves no temporary file behind.
    for (const auto& entry : fs::directory_iterator(settingsFolder()))
        EXPECT_EQ(entry.path().filename(), "registry.json");

    // Forgetting keeps the registry file and both keys but sets each of them to null.
    ASSERT_TRUE(kh::library::forgetActiveLibrary().ok());
    EXPECT_EQ(readFile(registryFile()), "{\n  \"activeLibrary\": null,\n  \"label\": null\n}");
}

TEST_F(LibraryState, DamagedRegistriesReadAsEmpty) {
    // Each of these texts is either not JSON, not an object, or carries a number where a path
    // belongs. Each is treated like an empty registry, giving state none rather than an error.
    const char* damaged[] = {"", "{", "[]", "{\"activeLibrary\": 5, \"label\": null}", "\xff\xfe"};
    for (const char* text : damaged) {
        fs::create_directories(settingsFolder());
        writeFile(registryFile(), text);
        EXPECT_EQ(jsonValue("library_status"), Json::parse(R"({"state":"none"})")) << text;
    }
    // Unknown keys are ignored.
    const fs::path folder = home.path() / "Lib";
    // A compact registry with an extra key and a null label is still read. The folder needs its
    // marker for the state to be ok.
    ASSERT_TRUE(kh::library::initialiseLibrary(folder.string(), "Lib").ok());
    writeFile(registryFile(),
              Json{{"extra", 1}, {"activeLibrary", folder.string()}, {"label", nullptr}}.dump());
    EXPECT_EQ(jsonValue("library_status")["state"], "ok");
}

TEST_F(LibraryState, PreviousApplicationsRegistryIsAdoptedOnce) {
    // The library is made but not registered here. The only record of it is the previous
    // application's registry under .local/share, which uses the same keys.
    const fs::path folder = home.path() / "Old";
    ASSERT_TRUE(kh::library::initialiseLibrary(folder.string(), "Old one").ok());
    const fs::path previous = home.path() / ".local" / "share" / kh::platform::kPreviousAppId;
    fs::create_directories(previous);
    writeFile(previous / "registry.json", Json{{"activeLibrary", folder.string()}, {"label", "Old"}}.dump(2));

    // The first status question adopts that registry. It answers with the stored label "Old" and
    // the marker's name "Old one", and writes a registry of our own.
    EXPECT_EQ(jsonValue("library_status"),
              (Json{{"state", "ok"}, {"path", folder.string()}, {"label", "Old"}, {"name", "Old one"}}));
    EXPECT_TRUE(fs::exists(registryFile()));
    // Ours wins from then on.
    ASSERT_TRUE(kh::library::forgetActiveLibrary().ok());
    // After forgetting, our registry holds nulls, and the previous registry, still on disk, is not
    // read again.
    EXPECT_EQ(jsonValue("library_status")["state"], "none");
}

// With XDG_DATA_HOME set, the registry is written under that folder joined with the app id, not in
// the fixture's usual settings folder.
TEST_F(LibraryState, SettingsFolderFollowsXdgDataHome) {
    const kh::test::TempDir xdg;
    ::setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
    // The variable is unset right after, so the checks below and later tests see the default
    // location again.
    makeLibrary();
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(fs::exists(xdg.path() / kh::platform::kAppId / "registry.json"));
    EXPECT_FALSE(fs::exists(registryFile()));
}

TEST_F(LibraryState, StatusInfoAndVerifyFollowTheDrive) {
    // The label is the folder's last component ("My Kinhaven Profile"), while name comes from the
    // marker ("Kin").
    const fs::path folder = makeLibrary(home.path() / "Backup Drive" / "My Kinhaven Profile", "Kin");
    EXPECT_EQ(
        jsonValue("library_status"),
        (Json{
            {"state", "ok"}, {"path", folder.string()}, {"label", "My Kinhaven Profile"}, {"name", "Kin"}}));
    // library_info adds the marker version and four sub-folder paths joined to the library path.
    EXPECT_EQ(jsonValue("library_info"), (Json{{"present", true},
                                               {"path", folder.string()},
                                               {"name", "Kin"},
                                               {"label", "My Kinhaven Profile"},
                                               {"version", 1},
                                               {"photos", (folder / "Photos").string()},
                                               {"documents", (folder / "Documents").string()},
                                               {"backups", (folder / "Backups").string()},
                                               {"exports", (folder / "Exports").string()}}));
    EXPECT_EQ(value("base_dir"), folder.string());

    // The drive is unplugged: the marker can no longer be found.
    fs::rename(folder, home.path() / "elsewhere");
    // A registered path whose marker is gone gives state missing, with path and label but no name.
    EXPECT_EQ(jsonValue("library_status"),
              (Json{{"state", "missing"}, {"path", folder.string()}, {"label", "My Kinhaven Profile"}}));
    EXPECT_EQ(jsonValue("library_info"), Json::parse(R"({"present":false})"));
    EXPECT_EQ(error("verify_library"), "No library is currently open.");
    EXPECT_EQ(error("base_dir"),
              "Your library can't be reached right now. Please reconnect the drive it's stored on.");
    EXPECT_FALSE(fs::exists(folder)); // nothing was recreated

    // A missing library with no stored label is labelled from its path.
    writeFile(registryFile(), Json{{"activeLibrary", folder.string()}, {"label", nullptr}}.dump());
    // The label is now taken from the last component of the stored path.
    EXPECT_EQ(jsonValue("library_status")["label"], "My Kinhaven Profile");
    // Plugged in again.
    fs::rename(home.path() / "elsewhere", folder);
    // Once the folder is back, state returns to ok with no other step.
    EXPECT_EQ(jsonValue("library_status")["state"], "ok");
}

// createdAt is missing, so readMarker refuses the record. The folder still counts as a library
// because the file exists: name is empty, version is null and verify reports markerOk false.
TEST_F(LibraryState, UnreadableMarkerStillMakesALibrary) {
    const fs::path folder = makeLibrary();
    writeFile(folder / "Library.hearth", R"({"app":"kinhaven","version":1,"name":"No date"})");
    EXPECT_EQ(jsonValue("library_status")["name"], "");
    const Json info = jsonValue("library_info");
    EXPECT_EQ(info["name"], "");
    EXPECT_TRUE(info["version"].is_null());
    const Json report = jsonValue("verify_library");
    EXPECT_FALSE(report["markerOk"]);
    EXPECT_TRUE(report["version"].is_null());
}

// Photos holds files at two depths, so photo counting recurses. Documents holds a file, a link to
// a file and a link to a folder.
TEST_F(LibraryState, VerifyReportsDocumentHealthCountsAndSpace) {
    const fs::path folder = makeLibrary();
    fs::create_directories(folder / "Photos" / "2019");
    writeFile(folder / "Photos" / "a.jpg", "12345");
    writeFile(folder / "Photos" / "2019" / "b.jpg", "123");
    fs::create_symlink(folder / "Photos" / "a.jpg", folder / "Documents" / "link.jpg");
    fs::create_directory_symlink(folder / "Photos", folder / "Documents" / "linked folder");
    writeFile(folder / "Documents" / "c.pdf", "1");

    // An empty or blank library.db counts as healthy, as does valid JSON. Text that does not parse
    // does not.
    struct Case {
        const char* text;
        bool dbOk;
    } cases[] = {{"", true}, {" \n\t ", true}, {"{", false}, {"{\"people\": []}", true}, {"\xff{}", false}};
    for (const auto& c : cases) {
        writeFile(folder / "library.db", c.text);
        const Json report = jsonValue("verify_library");
        EXPECT_EQ(report["dbOk"], c.dbOk) << c.text;
        EXPECT_EQ(report["photoCount"], 2);
        EXPECT_EQ(report["documentCount"], 2); // c.pdf and the link to a file, not the linked folder
        const auto marker = fs::file_size(folder / "Library.hearth");
        // libraryBytes sums the sizes: 5 and 3 for the photos, 1 for c.pdf, 5 for the link to
        // a.jpg measured at its target, plus the marker and library.db. The linked folder adds
        // nothing, or its 8 bytes of photos would count twice.
        EXPECT_EQ(report["libraryBytes"], 5 + 3 + 1 + 5 + marker + std::string(c.text).size());
    }
    // With library.db removed, dbOk turns false while the marker is still read.
    fs::remove(folder / "library.db");
    const Json report = jsonValue("verify_library");
    EXPECT_FALSE(report["dbOk"]);
    EXPECT_TRUE(report["markerOk"]);
    EXPECT_EQ(report["version"], 1);
    EXPECT_EQ(report["path"], folder.string());
    // freeBytes must be an unsigned number above zero.
    EXPECT_TRUE(report["freeBytes"].is_number_unsigned());
    EXPECT_GT(report["freeBytes"].get<std::uint64_t>(), 0u);
    // The keys are checked in this exact order, which is not alphabetical, so Json keeps keys in
    // the order they were inserted.
    std::vector<std::string> keys;
    for (const auto& [key, v] : report.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "dbOk", "markerOk", "version", "photoCount",
                                              "documentCount", "libraryBytes", "freeBytes"}));
}

TEST_F(LibraryState, SetActiveLibraryAcceptsTheFolderOrItsMarker) {
    const fs::path first = makeLibrary(home.path() / "First");
    const fs::path second = home.path() / "Second";
    ASSERT_TRUE(kh::library::initialiseLibrary(second.string(), "Second").ok());
    // Removing Exports shows that switching to a library recreates its missing sub-folders.
    fs::remove_all(second / "Exports");

    // The path may name the marker file itself, and the answer then uses the folder that holds it.
    const Json status = jsonValue("set_active_library", {{"path", (second / "Library.hearth").string()}});
    EXPECT_EQ(status,
              (Json{{"state", "ok"}, {"path", second.string()}, {"label", "Second"}, {"name", "Second"}}));
    EXPECT_TRUE(fs::is_directory(second / "Exports"));
    EXPECT_EQ(value("base_dir"), second.string());

    EXPECT_EQ(jsonValue("set_active_library", {{"path", first.string()}})["path"], first.string());

    const std::string notLibrary =
        "That folder isn't a Kinhaven library — no Library.hearth file was found inside it.";
    // A folder without a marker, a path that does not exist and an empty path all get the same
    // message, and the active library stays first.
    fs::create_directories(home.path() / "Plain");
    for (const fs::path& path : {home.path() / "Plain", home.path() / "Nowhere", fs::path()})
        EXPECT_EQ(error("set_active_library", {{"path", path.string()}}), notLibrary) << path;
    EXPECT_EQ(value("base_dir"), first.string()); // a refused switch changes nothing
}

TEST_F(LibraryState, NothingRegisteredMeansNoneUntilBaseDirCreatesTheDefault) {
    EXPECT_EQ(jsonValue("library_status"), Json::parse(R"({"state":"none"})"));
    EXPECT_EQ(jsonValue("library_info"), Json::parse(R"({"present":false})"));
    ASSERT_TRUE(kh::library::forgetActiveLibrary().ok());
    EXPECT_EQ(jsonValue("library_status"), Json::parse(R"({"state":"none"})"));

    const fs::path folder = documents() / "My Kinhaven Profile";
    EXPECT_EQ(value("base_dir"), folder.string());
    for (const char* sub : kh::library::kSubfolders)
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    EXPECT_EQ(readFile(folder / "library.db"), "");
    EXPECT_EQ(jsonValue("library_status")["name"], "My Kinhaven Profile");
}

TEST_F(LibraryState, EarlierHearthwayFolderIsAdopted) {
    // A Hearthway folder in Documents is adopted only once it holds data.json; a notes file alone
    // is not enough.
    const fs::path earlier = documents() / "Hearthway";
    fs::create_directories(earlier);
    // Nothing of a library inside: not adopted.
    writeFile(earlier / "notes.txt", "x");
    EXPECT_EQ(jsonValue("library_status")["state"], "none");

    // Adoption copies data.json into library.db, keeps data.json, makes the sub-folders and
    // registers the folder. The marker gets the default name and the label is the folder's name.
    writeFile(earlier / "data.json", "{\"old\": true}");
    EXPECT_EQ(jsonValue("library_status"), (Json{{"state", "ok"},
                                                 {"path", earlier.string()},
                                                 {"label", "Hearthway"},
                                                 {"name", "My Kinhaven Profile"}}));
    EXPECT_EQ(readFile(earlier / "library.db"), "{\"old\": true}");
    EXPECT_TRUE(fs::exists(earlier / "data.json"));
    EXPECT_TRUE(fs::is_directory(earlier / "Recycle Bin"));
    EXPECT_EQ(Json::parse(readFile(registryFile()))["activeLibrary"], earlier.string());

    // Forgotten, then adopted again by the next status question.
    ASSERT_TRUE(kh::library::forgetActiveLibrary().ok());
    // On the second adoption library.db already exists, so data.json does not overwrite it.
    writeFile(earlier / "library.db", "{\"new\": true}");
    EXPECT_EQ(jsonValue("library_status")["path"], earlier.string());
    EXPECT_EQ(readFile(earlier / "library.db"), "{\"new\": true}"); // an existing document is kept
}

TEST_F(LibraryState, UnusableHomeFailsWithTheSettingsFolderMessage) {
    // HOME is a file: the settings folder cannot be created under it.
    writeFile(home.path() / "file", "");
    ::setenv("HOME", (home.path() / "file").c_str(), 1);
    // Status still reports none. base_dir, which must create the settings folder, returns the
    // system's text, and set_active_library on "/" is refused with the marker message.
    EXPECT_EQ(jsonValue("library_status")["state"], "none");
    EXPECT_EQ(error("base_dir"), "Not a directory (os error 20)");
    EXPECT_EQ(error("set_active_library", {{"path", "/"}}),
              "That folder isn't a Kinhaven library — no Library.hearth file was found inside it.");
}

} // namespace
