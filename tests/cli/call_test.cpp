/*
 * Runs the command-line tool with argument lists it must refuse and checks that each one exits
 * with status 2, names the problem on stderr and prints nothing on stdout. It then checks that
 * --help and --version succeed.
 */
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using kh::test::runProcess;

namespace {

kh::test::ProcessResult cli(const std::vector<std::string>& args) {
    // The function-local static creates one home folder on first use. Every call in this test
    // binary then shares it.
    static kh::test::TempDir home;
    return runProcess(KH_CLI_PATH, args, {{"HOME", home.path().string()}});
}

} // namespace

TEST(CliCall, ExitCodesSeparateBadArgumentsFromFailures) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* errContains;
    };
    const Case cases[] = {
        {{}, 2, "usage"},
        {{"frobnicate"}, 2, "Unknown subcommand"},
        {{"call"}, 2, "usage"},
        {{"call", "no_such_command"}, 2, "no_such_command"},
        {{"call", "recycle_file", "{not json"}, 2, "not valid JSON"},
        {{"call", "recycle_file", "{}"}, 2, "'path'"},
        {{"call", "write_binary", R"({"dest":"/tmp/x","bytes":[1,256]})"}, 2, "'bytes'"},
        {{"call", "purge_recycle_bin", R"({"maxAgeDays":-1})"}, 2, "purge_recycle_bin"},
    };
    // Every case, including calls whose JSON parses but has a wrong or missing field, must be
    // refused with status 2.
    for (const auto& c : cases) {
        auto r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        // A refused call writes only to stderr.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CliCall, HelpAndVersion) {
    auto help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("call NAME [JSON]"), std::string::npos);
    auto version = cli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The CLI prints its bare version number with no program name.
    EXPECT_EQ(version.out, "0.5.5\n");
}
