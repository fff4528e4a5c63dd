// The missing-library screen on a real registry: where the library was, Retry, Locate and the one
// failure text.
#include "app/frame/missing_library_screen.h"
#include "app/support/test_context.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Frame;
namespace fs = std::filesystem;

namespace {

// Makes the default library and answers its folder.
std::string makeDefaultLibrary() {
    // The saved document names Ann and marks the library onboarded, so once the library is found
    // again start-up can open the main window, and the Retry test's last check reads "Ann" back.
    auto table = kh::library::makeCommandTable();
    auto dir = table->call("base_dir", Json::object());
    EXPECT_TRUE(dir.ok());
    EXPECT_TRUE(table
                    ->call("save_data",
                           {{"json", R"({"profile":{"displayName":"Ann"},"settings":{"onboarded":true}})"}})
                    .ok());
    // The checks above use EXPECT rather than ASSERT because gtest's ASSERT macros can only be
    // used in functions that return void.
    return dir->get<std::string>();
}

// Points the registry at a folder that need not exist and gives it a null label, so start-up has
// an active library it cannot open.
void writeRegistry(const std::string& path) {
    // HOME is read when this runs, so the registry lands under whatever home the calling test's
    // ScopedHome has in force.
    const fs::path folder = fs::path(std::getenv("HOME")) / ".local/share/app.kinhaven.desktop";
    fs::create_directories(folder);
    kh::test::writeFile(folder / "registry.json", Json{{"activeLibrary", path}, {"label", nullptr}}.dump());
}

// Callers use this only after asserting that the screen is Missing, which is when this child is
// expected to exist.
kh::app::MissingLibraryScreen* missingScreen(Frame& frame) {
    return frame.findChild<kh::app::MissingLibraryScreen*>();
}

} // namespace

// A drive mount point names the volume, not the last folder: "/media/ann/Backup/Family" gives
// "Backup". The path in the last case matches no mount point, so it is labelled by its last
// component, "Family Library", and gets the usual-place text instead of the plug-in text.
TEST(MissingLibrary, ExternalDrivePathsNameTheDrive) {
    struct Case {
        const char* path;
        const char* label;
        bool external;
    };
    for (const Case& c :
         {Case{"/Volumes/Backup/Family", "Backup", true}, Case{"/media/ann/Backup/Family", "Backup", true},
          Case{"/run/media/ann/Stick/Lib", "Stick", true},
          Case{"/nowhere/at/all/Family Library", "Family Library", false}}) {
        SCOPED_TRACE(c.path);
        // Each case has its own home, registry and window, so no case sees state left by an
        // earlier one.
        kh::test::ScopedHome home;
        writeRegistry(c.path);
        kh::test::RealWindow window;
        ASSERT_TRUE(window.startAndSettle());
        ASSERT_EQ(window.frame.screen(), Frame::Screen::Missing);
        auto* screen = missingScreen(window.frame);
        EXPECT_EQ(screen->findChild<QLabel*>("libraryLabel")->text(), c.label);
        EXPECT_EQ(screen->findChild<QLabel*>("libraryPath")->text(), c.path);
        EXPECT_EQ(screen->explanation().contains("Please plug your external drive back in and choose Retry."),
                  c.external);
        EXPECT_EQ(screen->explanation().contains("Please make sure the folder is in its usual place"),
                  !c.external);
    }
}

TEST(MissingLibrary, AppearsWhenTheMarkerGoesAndRetryBringsTheWindowBack) {
    kh::test::ScopedHome home;
    const std::string library = makeDefaultLibrary();
    const fs::path marker = fs::path(library) / "Library.hearth";
    // The marker is moved beside the library folder rather than inside it, so the folder itself no
    // longer holds a marker.
    const fs::path aside = fs::path(library).parent_path() / "Library.hearth.aside";
    fs::rename(marker, aside); // the drive is "unplugged"

    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Missing);
    auto* screen = missingScreen(window.frame);

    // Still missing: Retry changes nothing, and says that it looked.
    screen->retryButton()->click();
    // These two checks run straight after the click, before settling, while the check is still
    // running.
    EXPECT_EQ(screen->retryButton()->text(), "Checking…");
    EXPECT_FALSE(screen->locateButton()->isEnabled());
    window.settle();
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Missing);
    EXPECT_TRUE(screen->errorText().startsWith("Your library still can't be found."))
        << screen->errorText().toStdString();
    EXPECT_EQ(screen->retryButton()->text(), "Retry");

    // A folder that is not a library: the one generic text.
    kh::test::TempDir other;
    // The scripted answer is what the next folder dialog returns, and the next Locate click takes
    // it.
    window.services.folderAnswers.enqueue(QString::fromStdString(other.path().string()));
    screen->locateButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->errorText().isEmpty(); }, 3000));
    EXPECT_EQ(screen->errorText(), "Something went wrong. Please try again.");

    // Cancelling the folder dialog changes nothing.
    screen->locateButton()->click();
    window.settle();
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Missing);

    fs::rename(aside, marker); // plugged back in
    screen->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frame.screen() == Frame::Screen::Main; }, 3000));
    // "Ann" was saved by makeDefaultLibrary, which shows that the library that came back is the
    // one that went missing.
    EXPECT_EQ(window.store.document()["profile"]["displayName"], "Ann");
}
