// The Linux platform layer against the real system: folders from HOME, labels, the opener, free space.
#include "core/library/commands.h"
#include "core/platform/platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace kh::platform;
using kh::test::readFile;
using kh::test::ScopedHome;
using kh::test::TempDir;
using kh::test::writeFile;

namespace {

// With HOME pointing at the scoped folder, each folder is built from it. Documents sits directly
// under HOME. The current and previous settings folders sit under .local/share, named by kAppId
// and kPreviousAppId.
TEST(Platform, FoldersComeFromHome) {
    ScopedHome home;
    EXPECT_EQ(*homeFolder(), home.path().string());
    EXPECT_EQ(*documentsFolder(), (home.path() / "Documents").string());
    EXPECT_EQ(*settingsFolder(), (home.path() / ".local/share" / kAppId).string());
    EXPECT_EQ(*previousSettingsFolder(), (home.path() / ".local/share" / kPreviousAppId).string());
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    // An absolute XDG_DATA_HOME replaces HOME/.local/share, so the settings folder becomes
    // /srv/data/ followed by kAppId, while HOME is ignored.
    EXPECT_EQ(*settingsFolder(), std::string("/srv/data/") + kAppId);
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // not absolute: ignored, as XDG says
    // Getting the HOME-based folder back shows that the relative value was dropped, not joined
    // onto the working folder.
    EXPECT_EQ(*settingsFolder(), (home.path() / ".local/share" / kAppId).string());
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "", 1); // empty: the user database answers instead
    // An empty HOME counts as unset. The home folder then comes from elsewhere, so the test only
    // asks for some non-empty answer, because that answer differs from machine to machine.
    ASSERT_TRUE(homeFolder().ok());
    EXPECT_FALSE(homeFolder()->empty());
}

// A path under /Volumes takes the label of the component after Volumes. A path under /media/<user>
// or /run/media/<user> takes the component after the user. Any other path takes its last
// component, and a trailing slash is ignored. "/Volumes/" and "/media/ann" have nothing after the
// mount folder, so they fall back to the last name. The root, a path ending in "..", a relative
// path and the empty string come back as given.
TEST(Platform, LocationLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"/Volumes/Backup Drive/Family/My Kinhaven Profile", "Backup Drive"},
        {"/Volumes/Stick", "Stick"},
        {"/Volumes/", "Volumes"},
        {"/media/ann/USB STICK/Kin", "USB STICK"},
        {"/run/media/ann/Passport/Kin/Lib", "Passport"},
        {"/media/ann", "ann"},
        {"/home/ann/My Kinhaven Profile", "My Kinhaven Profile"},
        {"/home/ann/Lib/", "Lib"},
        {"/", "/"},
        {"/home/..", "/home/.."},
        {"Lib", "Lib"},
        {"", ""},
    };
    // The path is streamed on failure so that the failing case is named.
    for (const auto& [path, label] : cases)
        EXPECT_EQ(locationLabel(path), label) << path;
}

// freeBytes gives an optional: a folder that does not exist yields no value, not zero.
TEST(Platform, FreeSpaceIsReadFromTheFileSystem) {
    TempDir dir;
    const auto free = freeBytes(dir.path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(freeBytes((dir / "missing").string()).has_value());
}

// Puts a fake xdg-open first on PATH that records its arguments, one per line.
class Opener : public ::testing::Test {
protected:
    // Temporary folder holding the fake xdg-open and the args file it writes.
    TempDir bin;
    // Captured when the fixture is built, before SetUp prepends the fake folder, so TearDown puts
    // back the original PATH. An unset PATH is kept as the empty string.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    void SetUp() override {
        // The script writes every argument on its own line into args.tmp, then renames that file
        // to args. waitForArgs checks only for args, so it never reads a half-written list.
        writeFile(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                        (bin / "args.tmp").string() + "\"\nmv \"" +
                                        (bin / "args.tmp").string() + "\" \"" + (bin / "args").string() +
                                        "\"\n");
        // Without the execute bit, the PATH lookup would not run the script.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        ::setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
    // Polls every 10 ms, up to 500 times (about 5 seconds), because the opener runs apart from the
    // command. After the limit it reads whatever is there.
    std::string waitForArgs() {
        for (int i = 0; i < 500 && !fs::exists(bin / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(bin / "args");
    }
};

// The path holds a quote, $HOME, a semicolon, backticks and an ampersand. A shell would expand or
// split these. Getting back exactly one line equal to the path shows it reached xdg-open as a
// single argument, untouched.
TEST_F(Opener, PathIsHandedOverAsOneArgumentWithoutAShell) {
    const std::string path = "/tmp/Family Photos/it's $HOME; `rm -rf x` & more.jpg";
    auto table = kh::library::makeCommandTable();
    auto answer = table->call("open_in_file_manager", {{"path", path}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(waitForArgs(), path + "\n");
}

// The bin/empty folder is never created, so no xdg-open can be found. The error text is expected
// to come from the system, not from the command.
TEST_F(Opener, MissingOpenerFailsWithTheSystemsText) {
    ::setenv("PATH", (bin / "empty").c_str(), 1);
    auto table = kh::library::makeCommandTable();
    auto answer = table->call("open_in_file_manager", {{"path", "/tmp"}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "No such file or directory (os error 2)");
}

} // namespace
