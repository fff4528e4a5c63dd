/*
 * Exercises the `gedcom` subcommands of the CLI on a small GEDCOM text in which the home person
 * has a birth family and an adoptive family. `candidates` and `plan` read the file alone, while
 * `import` needs an active library. The first test therefore runs in a fixed order: import fails,
 * a library is initialised and made active through `call set_active_library`, then import,
 * `load_data` and `export` all work on that library. Each `Cli` owns a temporary home, so the
 * active-library setting lasts only for one test. The second test checks the exit codes and error
 * text for bad arguments and files.
 */
#include "core/library/library_folder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using kh::test::runProcess;
using Json = kh::Json;

namespace {

// Four INDI records make four candidates. @ME@ has two FAMC links: @F1@, holding only the birth
// mother, and @F2@, marked "PEDI adopted", holding both adoptive parents. Neither family records a
// marriage or divorce.
const char* const kFile =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @ME@ INDI\n1 NAME Ida /Moss/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n"
    "0 @BM@ INDI\n1 NAME Kari /Moss/\n1 SEX F\n"
    "0 @AM@ INDI\n1 NAME Jane /Reed/\n1 SEX F\n"
    "0 @AF@ INDI\n1 NAME John /Reed/\n1 SEX M\n"
    "0 @F1@ FAM\n1 WIFE @BM@\n1 CHIL @ME@\n"
    "0 @F2@ FAM\n1 HUSB @AF@\n1 WIFE @AM@\n0 TRLR\n";

// Each instance makes its own temporary HOME and runs every command with XDG_DATA_HOME set empty.
struct Cli {
    kh::test::TempDir home;
    kh::test::ProcessResult operator()(const std::vector<std::string>& args) const {
        return runProcess(KH_CLI_PATH, args, {{"HOME", home.path().string()}, {"XDG_DATA_HOME", ""}});
    }
};

} // namespace

TEST(CliGedcom, CandidatesPlanImportAndExport) {
    Cli cli;
    const auto file = cli.home / "family.ged";
    kh::test::writeFile(file, kFile);

    // The first candidate is @ME@, matched to `--name` and flagged as an adoptee. The record has
    // no birth date, so its birth year comes out as an empty string.
    auto r = cli({"gedcom", "candidates", file.string(), "--name", "Ida Moss"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json candidates = Json::parse(r.out);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(
        candidates[0],
        (Json{{"tag", "@ME@"}, {"name", "Ida Moss"}, {"birthYear", ""}, {"adoptee", true}, {"score", 45}}));

    // The plan counts one parent-child link from @F1@ (BM to ME) and two from @F2@ (AF and AM to
    // ME), three in all. The @F2@ couple becomes the single partner entry, with both flags false.
    r = cli({"gedcom", "plan", file.string(), "--home", "@ME@"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json plan = Json::parse(r.out);
    EXPECT_EQ(plan["home"], "@ME@");
    EXPECT_EQ(plan["people"][0]["person"]["displayRelationship"], "Birth Mother");
    EXPECT_EQ(plan["partners"],
              (Json{{{"husband", "@AF@"}, {"wife", "@AM@"}, {"married", false}, {"divorced", false}}}));
    EXPECT_EQ(plan["parentChild"].size(), 3u);

    // Importing needs a library.
    r = cli({"gedcom", "import", file.string(), "--home", "@ME@"});
    EXPECT_EQ(r.status, 1);
    const std::string folder = (cli.home / "Test").string();
    // `initialiseLibrary` creates the folder on disk. The `call` then records it as active in this
    // test's HOME, which is what `import` looks up.
    ASSERT_TRUE(kh::library::initialiseLibrary(folder, "Test").ok());
    r = cli({"call", "set_active_library", Json{{"path", folder}}.dump()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The three relatives become new people, since @ME@ becomes the profile. The undo record lists
    // their ids and four link ids: the three parent-child links plus the one partner link.
    r = cli({"gedcom", "import", file.string(), "--home", "@ME@", "--update-profile"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json outcome = Json::parse(r.out);
    EXPECT_EQ(outcome["created"], 3);
    EXPECT_EQ(outcome["undo"]["personIds"].size(), 3u);
    EXPECT_EQ(outcome["undo"]["linkIds"].size(), 4u);

    r = cli({"call", "load_data"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["people"].size(), 3u);
    EXPECT_EQ(doc["profile"]["displayName"], "Ida Moss");

    // Without `-o`, the GEDCOM text goes to stdout. In it the profile is renumbered as @I1@, and
    // the adoptive link keeps its "PEDI adopted" line.
    r = cli({"gedcom", "export", "--side", "both"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = r.out;
    EXPECT_NE(text.find("0 @I1@ INDI\n1 NAME Ida /Moss/\n"), std::string::npos);
    EXPECT_NE(text.find("2 PEDI adopted\n"), std::string::npos);
    const auto out = cli.home / "out.ged";
    // Writing with `-o` must produce exactly the bytes printed to stdout.
    r = cli({"gedcom", "export", "--side", "both", "-o", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kh::test::readFile(out), text);
    // The birth side with `--no-adoptions` emits no PEDI line at all.
    EXPECT_EQ(cli({"gedcom", "export", "--side", "birth", "--no-adoptions"}).out.find("PEDI"),
              std::string::npos);
}

// A file with only HEAD and TRLR parses but yields no people, which `candidates` reports with exit
// 1. Usage mistakes exit 2 with "usage" or "Unknown option" on stderr.
TEST(CliGedcom, BadArgumentsAndFiles) {
    Cli cli;
    const auto empty = cli.home / "empty.ged";
    kh::test::writeFile(empty, "0 HEAD\n0 TRLR\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"gedcom"}, 2, "usage"},
        {{"gedcom", "plan", empty.string()}, 2, "usage"},
        {{"gedcom", "export", "--side", "cousins"}, 2, "usage"},
        {{"gedcom", "candidates", empty.string(), "--bogus"}, 2, "Unknown option"},
        {{"gedcom", "candidates", empty.string()}, 1, "No people were found in that GEDCOM file."},
        {{"gedcom", "candidates", (cli.home / "nope.ged").string()}, 1, "Could not read that file."},
    };
    // Only a fragment of stderr is matched, so the rest of each message can change freely.
    for (const auto& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}
