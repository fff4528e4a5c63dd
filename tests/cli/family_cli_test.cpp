// kinhaven-cli kinship and chart on a library document file.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using kh::test::runProcess;
using Json = kh::Json;

namespace {

// Runs the CLI binary with HOME pointed at one temporary directory. Because the directory is a
// function-local static, it is made on the first call and shared by every later call in this test
// program.
kh::test::ProcessResult cli(const std::vector<std::string>& args) {
    static kh::test::TempDir home;
    return runProcess(KH_CLI_PATH, args, {{"HOME", home.path().string()}});
}

// Builds a three-person library. "mum" is the parent of both the profile and "bro", while "amum"
// reaches the profile only through an "adoptive-parent" link. The document is written
// pretty-printed with a two-space indent as library.db inside `dir`, and the function returns that
// file's path for the commands to read.
std::string writeLibrary(const kh::test::TempDir& dir) {
    Json doc = {
        {"profile", {{"givenName", "Sam"}, {"sex", "female"}}},
        {"people",
         {{{"id", "mum"}, {"group", "birth"}, {"displayRelationship", "Birth Mother"}, {"sex", "female"}},
          {{"id", "bro"}, {"group", "birth"}, {"displayRelationship", "Relative"}, {"sex", "male"}},
          {{"id", "amum"},
           {"group", "adoptive"},
           {"displayRelationship", "Adoptive Mother"},
           {"sex", "female"}}}},
        {"relationships",
         {{{"id", "r1"}, {"fromPersonId", "mum"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
          {{"id", "r2"}, {"fromPersonId", "mum"}, {"toPersonId", "bro"}, {"relationship", "parent"}},
          {{"id", "r3"},
           {"fromPersonId", "amum"},
           {"toPersonId", "profile"},
           {"relationship", "adoptive-parent"}}}}};
    // The returned string and the written file name must stay the same; the tests only ever see
    // the string.
    auto path = (dir.path() / "library.db").string();
    kh::test::writeFile(dir.path() / "library.db", doc.dump(2));
    return path;
}

} // namespace

// `kinship` prints one object mapping each person id to its label. Both mothers come out as plain
// "Mother" whatever their group.
TEST(CliFamily, KinshipPrintsEveryPersonsLabel) {
    kh::test::TempDir dir;
    auto r = cli({"kinship", writeLibrary(dir)});
    ASSERT_EQ(r.status, 0) << r.err;
    // The user has two recorded parents and shares only the birth mother with him: half brother.
    EXPECT_EQ(Json::parse(r.out), Json::parse(R"({"mum":"Mother","bro":"Half-Brother","amum":"Mother"})"));
}

// `--side birth` leaves "amum" out of the nodes entirely. After the three people comes a node
// "j-unit-mum", whose id is built from the mother's id, and the first edge runs from the mother to
// it.
TEST(CliFamily, ChartPrintsNodesAndEdges) {
    kh::test::TempDir dir;
    const auto path = writeLibrary(dir);
    auto r = cli({"chart", path, "--side", "birth"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json chart = Json::parse(r.out);
    std::vector<std::string> ids;
    for (const auto& n : chart["nodes"])
        ids.push_back(n["id"]);
    // Comparing vectors checks the node order too, not just membership.
    EXPECT_EQ(ids, (std::vector<std::string>{"profile", "mum", "bro", "j-unit-mum"}));
    EXPECT_EQ(chart["nodes"][0]["position"], Json::parse(R"({"x":-85.0,"y":0.0})"));
    EXPECT_EQ(chart["nodes"][2]["data"]["kinship"], "Half-Brother");
    EXPECT_EQ(chart["nodes"][1]["data"]["canCollapse"], false);
    const Json& edge = chart["edges"][0];
    EXPECT_EQ(edge["id"], "mum-j-unit-mum");
    EXPECT_EQ(edge["sourceHandle"], "b");
    EXPECT_EQ(edge["targetHandle"], "jt");
    EXPECT_EQ(edge["style"]["stroke"], "#7d9fe0");
    EXPECT_TRUE(edge["label"].is_null());

    // `--collapsed` takes a comma-separated list of ids. The unknown "x" in it is accepted, and
    // the run still exits 0.
    auto both =
        cli({"chart", path, "--side", "both", "--max-gen", "0", "--no-cousins", "--collapsed", "mum,x"});
    ASSERT_EQ(both.status, 0) << both.err;
    // No parents within 0 generations; while a branch is collapsed, the brother (linked only
    // through the mother) is not connected to the user and is dropped too.
    EXPECT_EQ(Json::parse(both.out)["nodes"].size(), 1u);
}

// Exit 2 covers argument problems: a missing `--side`, an unknown side, a non-numeric `--max-gen`,
// an unknown option or an extra positional argument. Exit 1 covers a file that cannot be read. In
// every case stdout stays empty and stderr explains.
TEST(CliFamily, BadArgumentsAndUnreadableFiles) {
    kh::test::TempDir dir;
    const auto path = writeLibrary(dir);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"chart", path}, 2},
        {{"chart", path, "--side", "sideways"}, 2},
        {{"chart", path, "--side", "birth", "--max-gen", "two"}, 2},
        {{"chart", path, "--side", "birth", "--bogus"}, 2},
        {{"kinship", path, "extra"}, 2},
        {{"kinship", (dir.path() / "missing.db").string()}, 1},
    };
    for (const auto& c : cases) {
        auto r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    // A truncated JSON array fails like a missing file, with status 1 rather than the usage status
    // 2.
    kh::test::writeFile(dir.path() / "broken.db", "[1, 2");
    EXPECT_EQ(cli({"kinship", (dir.path() / "broken.db").string()}).status, 1);
}
