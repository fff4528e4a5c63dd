// The desktop program started from outside: its start-up failure and the screenshot mode.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

// Qt cannot load a platform plugin named "no-such-platform", so the shell fails to start. HOME
// points at an empty temporary folder so that no settings from the real home are read. The test
// expects exit status 101 and a single line on stderr that begins with the fixed message.
TEST(AppStartup, AShellThatCannotStartPrintsOneLineAndExits101) {
    kh::test::TempDir home;
    auto r = kh::test::runProcess(KH_APP_PATH, {},
                                  {{"HOME", home.path().string()}, {"QT_QPA_PLATFORM", "no-such-platform"}});
    EXPECT_EQ(r.status, 101);
    // rfind with a start position of 0 can only match at the very beginning, so this checks that
    // stderr begins with the message.
    EXPECT_EQ(r.err.rfind("error while running the Kinhaven application: ", 0), 0u) << r.err;
    // Exactly one newline means the error is one line, ending in a newline.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(AppStartup, ScreenshotWritesAPngOfTheWindow) {
    kh::test::TempDir home;
    const auto png = home / "window.png";
    // The offscreen platform lets the window render and be captured with no display attached.
    auto r = kh::test::runProcess(KH_APP_PATH, {"--screenshot", png.string(), "--size", "1200x800"},
                                  {{"HOME", home.path().string()}, {"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = kh::test::readFile(png);
    // More than 24 bytes are needed so that the height read at offset 20, bytes 20 to 23, stays
    // inside the file.
    ASSERT_GT(bytes.size(), 24u);
    // A PNG signature starts with the byte 0x89 followed by "PNG", so bytes 1 to 3 are checked.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height sit big-endian in the IHDR chunk.
    auto be32 = [&](std::size_t at) {
        // Each byte is cast to unsigned char before shifting so that bytes above 127 do not
        // sign-extend. For example, 1200 is stored as 00 00 04 B0.
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // Offset 16 is the 8-byte signature plus the 4-byte chunk length plus the 4-byte "IHDR" type.
    // The height follows at offset 20.
    EXPECT_EQ(be32(16), 1200u);
    EXPECT_EQ(be32(20), 800u);
}

// Help and version need no display: they answer before any window system is asked for.
TEST(AppStartup, HelpAndVersionPrintAndExitWithoutADisplay) {
    kh::test::TempDir home;
    const std::map<std::string, std::string> noDisplay = {
        {"HOME", home.path().string()}, {"QT_QPA_PLATFORM", "no-such-platform"}, {"DISPLAY", ""}};
    auto help = kh::test::runProcess(KH_APP_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("Usage: kinhaven"), std::string::npos);
    EXPECT_NE(help.out.find("--open ARG"), std::string::npos);
    auto version = kh::test::runProcess(KH_APP_PATH, {"--version"}, noDisplay);
    EXPECT_EQ(version.status, 0) << version.err;
    // The output must be exactly "Kinhaven ", then the compiled-in KH_VERSION, then a newline,
    // with nothing else.
    EXPECT_EQ(version.out, "Kinhaven " KH_VERSION "\n");
    // An option given without its value is a usage error. It is refused with status 2 before any
    // display is needed.
    auto bad = kh::test::runProcess(KH_APP_PATH, {"--open"}, noDisplay);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--open needs a value"), std::string::npos);
}
