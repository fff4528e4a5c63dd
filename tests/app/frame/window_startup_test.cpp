// The whole window on a real library in a temporary HOME: start-up chooses the screen.
#include "app/frame/sidebar.h"
#include "app/support/test_context.h"
#include "app/ui/modal_dialog.h"
#include "core/util/json.h"

#include <QTest>
#include <gtest/gtest.h>

using kh::app::Frame;

using kh::test::RealWindow;

TEST(WindowStartup, AFirstRunOpensOnboarding) {
    kh::test::ScopedHome home;
    RealWindow window;
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Loading);
    ASSERT_TRUE(window.startAndSettle());
    EXPECT_EQ(window.store.libraryState(), "none");
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Onboarding);
}

TEST(WindowStartup, ALibraryWithPeopleOpensTheMainWindowEvenIfNotMarkedOnboarded) {
    kh::test::ScopedHome home;
    {
        // A library made by an earlier run: the default library, holding one person.
        auto table = kh::library::makeCommandTable();
        ASSERT_TRUE(table->call("base_dir", kh::Json::object()).ok());
        const std::string doc =
            R"({"profile":{"displayName":"","givenName":""},"people":[{"id":"per_1","givenName":"Maria"}],)"
            R"("settings":{"onboarded":false,"theme":"dark"}})";
        ASSERT_TRUE(table->call("save_data", {{"json", doc}}).ok());
    }
    RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    EXPECT_EQ(window.store.libraryState(), "ok");
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Main);
    EXPECT_EQ(window.frame.route(), "dashboard");
    EXPECT_EQ(window.frame.sidebar()->badgeText("family"), "1");
    EXPECT_TRUE(window.theme.isDark()); // the library's own theme
}

TEST(WindowStartup, AnUnreadableLibraryFileIsKeptAndTheUserToldOnce) {
    kh::test::ScopedHome home;
    std::string base;
    {
        auto table = kh::library::makeCommandTable();
        auto dir = table->call("base_dir", kh::Json::object());
        ASSERT_TRUE(dir.ok());
        base = dir->get<std::string>();
        kh::test::writeFile(std::filesystem::path(base) / "library.db", "{\"people\": [oops");
    }
    RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    auto* dialog = window.frame.findChild<kh::app::ModalDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Your library was kept safe");
    // The bytes that could not be read are in Backups before anything replaced them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.store.hasUnsavedChanges(); }, 5000));
    // Exactly one copy, whoever else looked at the file.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(base) / "Backups"))
        kept.push_back(kh::test::readFile(entry.path()));
    EXPECT_EQ(kept, std::vector<std::string>{"{\"people\": [oops"});
    EXPECT_FALSE(window.store.takeNotice().has_value()); // once
}
