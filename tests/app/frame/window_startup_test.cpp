// The whole window on a real library in a temporary HOME: start-up chooses the screen.
#include "app/frame/frame.h"
#include "app/frame/sidebar.h"
#include "app/frame/store_adapter.h"
#include "app/frame/theme.h"
#include "app/shell/command_client.h"
#include "app/support/fake_shell_services.h"
#include "core/library/commands.h"
#include "support/temp_dir.h"

#include <QTest>
#include <gtest/gtest.h>

using kh::app::Frame;

namespace {

class LightDesktop final : public kh::app::SystemAppearance {
public:
    bool prefersDark() const override { return false; }
};

struct RealWindow {
    std::shared_ptr<kh::library::CommandBus> bus =
        std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
    kh::app::CommandClient commands{bus};
    kh::test::FakeShellServices services;
    LightDesktop desktop;
    kh::app::ThemeController theme{desktop};
    kh::app::StoreAdapter store{commands};
    Frame frame{store, services, theme};

    bool startAndSettle() {
        store.start();
        return QTest::qWaitFor([&] { return store.isReady() && store.libraryState() != u"loading"; }, 5000);
    }
};

} // namespace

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
        ASSERT_TRUE(table->call("base_dir", nlohmann::ordered_json::object()).ok());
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
