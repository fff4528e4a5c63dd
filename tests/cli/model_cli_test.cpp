// kinhaven-cli normalize and apply, run as a user would, against a real library folder.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <filesystem>

using kh::test::readFile;
using kh::test::runProcess;
using kh::test::TempDir;
using kh::test::writeFile;
using Json = kh::Json;

namespace {

// Runs the CLI with a chosen home and XDG_DATA_HOME set empty, feeding `input` to stdin. Commands
// given "-" read their file from there.
kh::test::ProcessResult cli(const TempDir& home, const std::vector<std::string>& args,
                            const std::string& input = {}) {
    return runProcess(KH_CLI_PATH, args, {{"HOME", home.path().string()}, {"XDG_DATA_HOME", ""}}, input);
}

// Each line of `out` read as JSON.
std::vector<Json> jsonLines(const std::string& out) {
    // Splits on newlines and parses each line. A line that is not JSON throws and fails the
    // calling test.
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// A home with a registered library folder holding `stored` as its library.db.
struct LibraryHome {
    // The library is stored in a subfolder of the temporary home, so each `LibraryHome` is
    // independent of the others.
    TempDir home;
    std::filesystem::path library;
    // Writes the Library.hearth marker and `stored` as raw bytes, even when they are not valid
    // JSON, then registers the folder as active. A failed registration is reported through EXPECT
    // without stopping construction.
    explicit LibraryHome(const std::string& stored) {
        library = home / "Family Library";
        std::filesystem::create_directories(library);
        writeFile(library / "Library.hearth", R"({"name": "Family Library"})");
        writeFile(library / "library.db", stored);
        auto set = cli(home, {"call", "set_active_library", Json{{"path", library.string()}}.dump()});
        EXPECT_EQ(set.status, 0) << set.err;
    }
};

} // namespace

// The input is a schema-0 document with a "self" object. The expected output has "self" migrated
// into "profile" fields and a timeline entry, has onboarding marked done, and keeps the unknown
// key "future" untouched.
TEST(CliNormalize, PrintsTheCurrentSchemaAndIsStable) {
    TempDir home;
    writeFile(home / "old.json",
              R"({"schemaVersion": 0, "self": {"birthName": "Olga", "birthLocation": "Omsk"},
        "people": [{"id": "per_1", "givenName": "Ann"}], "future": {"x": [1]}})");
    auto first = cli(home, {"normalize", (home / "old.json").string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const Json doc = Json::parse(first.out);
    EXPECT_EQ(doc["schemaVersion"], 1);
    EXPECT_EQ(doc["profile"]["birthGivenName"], "Olga");
    EXPECT_EQ(doc["timeline"][0]["location"], "Omsk");
    EXPECT_EQ(doc["settings"]["onboarded"], true);
    EXPECT_EQ(doc["future"]["x"][0], 1);
    // The printed text must equal a two-space-indent dump of itself, so the output is already in
    // canonical form.
    EXPECT_EQ(first.out, doc.dump(2));

    // Normalising its own output gives the same bytes (timestamps included: nothing new is made).
    auto second = cli(home, {"normalize", "-"}, first.out);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out);

    // Unparseable input is not an error. The run exits 0, warns on stderr, and prints a fresh
    // document whose onboarding flag is false, unlike the migrated one above.
    auto broken = cli(home, {"normalize", "-"}, "{broken");
    EXPECT_EQ(broken.status, 0);
    EXPECT_NE(broken.err.find("could not be read"), std::string::npos);
    EXPECT_EQ(Json::parse(broken.out)["settings"]["onboarded"], false);

    // A path that does not exist fails with exit 1, and stderr carries the operating system's
    // error text.
    auto missing = cli(home, {"normalize", (home / "nope.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("(os error 2)"), std::string::npos);
}

// Each of the five actions prints exactly one line. `removePerson` returns nothing, so its line is
// null. `rfind(prefix, 0) == 0` checks that the generated ids start with "per_" and "note_".
TEST(CliApply, RunsActionsOnTheActiveLibraryAndSavesIt) {
    LibraryHome lib(R"({"people": [{"id": "per_old", "givenName": "Old"}],
        "documents": [{"id": "doc_1", "title": "Letter", "linkedPersonIds": ["per_old"]}], "future": true})");
    const Json actions = Json::parse(R"([
        {"action": "addPerson", "args": [{"givenName": "Ann", "displayRelationship": "Birth Mother"}]},
        {"action": "removePerson", "args": ["per_old"]},
        {"action": "updateProfile", "args": [{"birthCity": "Omsk"}]},
        {"action": "addResearchFolder", "args": ["Letters"]},
        {"action": "addNote"}
    ])");
    writeFile(lib.home / "actions.json", actions.dump());
    auto r = cli(lib.home, {"apply", (lib.home / "actions.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<Json> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["givenName"], "Ann");
    EXPECT_EQ(lines[0]["id"].get<std::string>().rfind("per_", 0), 0u);
    EXPECT_TRUE(lines[1].is_null());
    EXPECT_EQ(lines[4]["id"].get<std::string>().rfind("note_", 0), 0u);

    // The saved library is written in the same two-space canonical form. Removing "per_old" also
    // empties the document's linkedPersonIds. `updateProfile` with a birth city yields the
    // "evt_self_birth" timeline entry, and the unknown "future" key survives the round trip.
    const std::string saved = readFile(lib.library / "library.db");
    const Json doc = Json::parse(saved);
    EXPECT_EQ(saved, doc.dump(2));
    ASSERT_EQ(doc["people"].size(), 1u);
    EXPECT_EQ(doc["people"][0]["id"], lines[0]["id"]);
    EXPECT_EQ(doc["documents"][0]["linkedPersonIds"], Json::array());
    EXPECT_EQ(doc["timeline"][0]["id"], "evt_self_birth");
    EXPECT_EQ(doc["researchFolders"], Json::array({"Letters"}));
    EXPECT_EQ(doc["activity"][0]["message"], "Created research folder: Letters");
    EXPECT_EQ(doc["future"], true);
}

// Each bad script exits 2 with a message naming the problem. Steps are numbered from 1 in these
// messages.
TEST(CliApply, RefusesBadScriptsAndMissingLibrariesWithoutWriting) {
    LibraryHome lib(R"({"people": []})");
    const std::string before = readFile(lib.library / "library.db");
    struct Case {
        std::string script;
        int status;
        const char* errContains;
    };
    const std::vector<Case> cases = {
        {"{not json", 2, "not valid JSON"},
        {R"({"action": "log"})", 2, "JSON list"},
        {R"([{"action": "log", "args": ["ok"]}, {"action": "fly"}])", 2,
         "Step 2: there is no action named \"fly\""},
        {R"([{"action": "updatePerson", "args": ["per_1", "x"]}])", 2,
         "argument 2 of updatePerson must be an object"},
        {R"([{"action": "removePerson", "args": []}])", 2, "removePerson needs 1 argument"},
    };
    for (const auto& c : cases) {
        auto r = cli(lib.home, {"apply", "-"}, c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    }
    // The library file stays byte-identical after all the bad scripts, even the one whose first
    // step was a valid `log`.
    EXPECT_EQ(readFile(lib.library / "library.db"), before);

    // A home with no registered library fails with exit 1, even for an empty script.
    TempDir empty;
    auto none = cli(empty, {"apply", "-"}, "[]");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no active library"), std::string::npos) << none.err;
}

// The stored library.db is cut off mid-array. The run still succeeds. It reports a Backups folder
// on stderr, one file there holds the damaged bytes exactly, and library.db is rewritten as valid
// JSON carrying the new activity entry.
TEST(CliApply, AnUnreadableLibraryFileIsKeptBeforeItIsReplaced) {
    const std::string damaged = R"({"people": [{"id": "per_1", "givenName": "Ann"}, )";
    LibraryHome lib(damaged);
    auto r = cli(lib.home, {"apply", "-"}, R"([{"action": "log", "args": ["after repair"]}])");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Backups"), std::string::npos);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(lib.library / "Backups"))
        kept = kept || readFile(entry.path()) == damaged;
    EXPECT_TRUE(kept);
    EXPECT_EQ(Json::parse(readFile(lib.library / "library.db"))["activity"][0]["message"], "after repair");
}

// Each action of a script is one undo step, even two edits of one note in a row; the history
// lives as long as the script.
TEST(CliApply, UndoAndRedoStepsWithinOneScript) {
    // Three edits are followed by four undos and a redo. The undos print the labels in reverse:
    // the second note edit, the first note edit, then the removal. The fourth undo prints null,
    // and the redo reapplies the removal. The person therefore stays removed, while the note ends
    // back at "a".
    LibraryHome lib(R"({"people": [{"id": "per_old", "givenName": "Old"}],
        "notes": [{"id": "note_1", "title": "", "body": "a"}]})");
    auto r = cli(lib.home, {"apply", "-"}, R"([
        {"action": "removePerson", "args": ["per_old"]},
        {"action": "updateNote", "args": ["note_1", {"body": "ab"}]},
        {"action": "updateNote", "args": ["note_1", {"body": "abc"}]},
        {"action": "undo"},
        {"action": "undo"},
        {"action": "undo"},
        {"action": "undo"},
        {"action": "redo"}
    ])");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "Edit a note");
    EXPECT_EQ(lines[4], "Edit a note");
    EXPECT_EQ(lines[5], "Remove a person from the family tree");
    EXPECT_TRUE(lines[6].is_null()); // nothing left to undo
    EXPECT_EQ(lines[7], "Remove a person from the family tree");

    const Json doc = Json::parse(readFile(lib.library / "library.db"));
    EXPECT_TRUE(doc["people"].empty());
    EXPECT_EQ(doc["notes"][0]["body"], "a");
    EXPECT_EQ(doc["activity"][0]["message"], "Redid: Remove a person from the family tree");

    // A new run starts with no history.
    auto again = cli(lib.home, {"apply", "-"}, R"([{"action": "undo"}])");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "null\n");
}
