// The library commands reached from outside through `kinhaven-cli call`.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using kh::test::runProcess;

namespace {

class LibraryCall : public ::testing::Test {
protected:
    kh::test::TempDir home;
    kh::test::ProcessResult call(const std::string& name, const std::string& json = "{}") {
        return runProcess(KH_CLI_PATH, {"call", name, json},
                          {{"HOME", home.path().string()}, {"XDG_DATA_HOME", ""}});
    }
};

TEST_F(LibraryCall, AnswersAndFailures) {
    // Plain text goes out raw: no quotes, no line break when stdout is not a terminal.
    const auto base = call("base_dir");
    EXPECT_EQ(base.status, 0) << base.err;
    const fs::path library = home.path() / "Documents" / "My Kinhaven Profile";
    EXPECT_EQ(base.out, library.string());
    EXPECT_TRUE(base.err.empty());

    // JSON text goes out as the text itself.
    const auto status = call("library_status");
    EXPECT_EQ(status.status, 0);
    EXPECT_EQ(nlohmann::json::parse(status.out)["state"], "ok");

    // A JSON value goes out as JSON.
    const auto exist = call("paths_exist", R"({"paths": ["", ")" + library.string() + R"("]})");
    EXPECT_EQ(exist.status, 0);
    EXPECT_EQ(exist.out, "[false,true]");
    const auto saved = call("save_data", R"({"json": "{\"people\": []}"})");
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, "null");
    EXPECT_EQ(call("load_data").out, "{\"people\": []}");

    // A command's own failure: the message on stderr, exit 1, nothing on stdout.
    fs::remove(library / "Library.hearth");
    const auto failed = call("verify_library");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "No library is currently open.\n");
    EXPECT_TRUE(failed.out.empty());
    const auto unplugged = call("save_data", R"({"json": "{}"})");
    EXPECT_EQ(unplugged.status, 1);
    EXPECT_EQ(unplugged.err,
              "Your library can't be reached right now. Please reconnect the drive it's stored on.\n");
}

} // namespace
