#include "app/frame/frame.h"
#include "app/frame/home_views.h"
#include "app/frame/routes.h"
#include "app/frame/sidebar.h"
#include "app/frame/theme.h"
#include "app/frame/view_page.h"
#include "app/frame/widgets/page_header.h"
#include "app/support/fake_shell_services.h"
#include "app/support/memory_store.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using kh::app::Frame;
using Json = nlohmann::ordered_json;

namespace {

class FakeAppearance final : public kh::app::SystemAppearance {
public:
    bool dark = false;
    bool prefersDark() const override { return dark; }
    void flip(bool toDark) {
        dark = toDark;
        Q_EMIT changed();
    }
};

struct FrameFixture : ::testing::Test {
    kh::test::MemoryStore store;
    kh::test::FakeShellServices services;
    FakeAppearance appearance;
    kh::app::ThemeController theme{appearance};
    std::unique_ptr<Frame> frame;

    Frame& make() {
        kh::app::registerHomeViews(); // as the application does; over a document-only store
        frame = std::make_unique<Frame>(store, services, theme);
        frame->resize(1480, 940);
        return *frame;
    }
    // Saves the frame as a PNG when KH_SCREENSHOT_DIR is set, for looking at it by eye.
    void shoot(const QString& name) {
        const QByteArray dir = qgetenv("KH_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            frame->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
    }
};

} // namespace

TEST_F(FrameFixture, ChoosesTheScreenFromTheLibraryState) {
    struct Case {
        bool ready;
        const char* state;
        Json profile;
        int people;
        bool onboarded;
        Frame::Screen expected;
    };
    const Json named{{"displayName", "Ana"}, {"givenName", ""}};
    const Json blank{{"displayName", ""}, {"givenName", ""}};
    const Case cases[] = {
        {false, "ok", named, 0, true, Frame::Screen::Loading},
        {true, "loading", named, 0, true, Frame::Screen::Loading},
        {true, "missing", named, 0, true, Frame::Screen::Missing},
        {true, "none", named, 0, true, Frame::Screen::Onboarding},
        {true, "ok", blank, 0, false, Frame::Screen::Onboarding},
        {true, "ok", blank, 0, true, Frame::Screen::Main},
        {true, "ok", named, 0, false, Frame::Screen::Main},
        // People but not marked onboarded: the main window, not onboarding.
        {true, "ok", blank, 3, false, Frame::Screen::Main},
    };
    make();
    for (const auto& c : cases) {
        store.ready = c.ready;
        store.state = QString::fromLatin1(c.state);
        store.doc["profile"] = c.profile;
        store.doc["people"] = Json::array();
        for (int i = 0; i < c.people; ++i)
            store.doc["people"].push_back(Json{{"id", "per_" + std::to_string(i)}});
        store.doc["settings"]["onboarded"] = c.onboarded;
        store.emitChanged();
        EXPECT_EQ(frame->screen(), c.expected)
            << c.state << " people=" << c.people << " onboarded=" << c.onboarded;
    }
}

TEST_F(FrameFixture, FinishingOnboardingLandsOnTheDashboard) {
    store.state = "none";
    make();
    frame->setRoute("notes");
    ASSERT_EQ(frame->screen(), Frame::Screen::Onboarding);
    store.state = "ok";
    store.emitChanged();
    EXPECT_EQ(frame->screen(), Frame::Screen::Main);
    EXPECT_EQ(frame->route(), "dashboard");
}

TEST_F(FrameFixture, SidebarBadgesFollowTheDocument) {
    make();
    for (int i = 0; i < 10; ++i)
        store.doc["documents"].push_back(Json{{"id", "doc_" + std::to_string(i)}, {"gallery", i < 4}});
    store.doc["people"] = Json::array({Json{{"id", "per_1"}}, Json{{"id", "per_2"}}});
    store.emitChanged({"documents", "people"});
    EXPECT_EQ(frame->sidebar()->badgeText("documents"), "6");
    EXPECT_EQ(frame->sidebar()->badgeText("family"), "2");
    EXPECT_EQ(frame->sidebar()->badgeText("notes"), ""); // zero shows no badge
    EXPECT_EQ(frame->sidebar()->badgeText("timeline"), "");
    shoot("frame-dashboard-light");
}

TEST_F(FrameFixture, TurningResearchOffMovesToTheDashboardAndHidesTheRow) {
    make();
    frame->show();
    frame->setRoute("information");
    ASSERT_EQ(frame->route(), "information");
    store.updateSettings(Json{{"researchEnabled", false}});
    EXPECT_EQ(frame->route(), "dashboard");
    EXPECT_FALSE(frame->sidebar()->rowFor("information")->isVisible());
    frame->setRoute("information"); // not reachable while off
    EXPECT_EQ(frame->route(), "dashboard");
    store.updateSettings(Json{{"researchEnabled", true}});
    EXPECT_TRUE(frame->sidebar()->rowFor("information")->isVisible());
    EXPECT_EQ(frame->route(), "dashboard");
}

TEST_F(FrameFixture, SidebarClicksChangeTheRouteAndEveryRouteHasAHeader) {
    make();
    frame->show();
    for (const auto& route : kh::app::routes()) {
        QTest::mouseClick(frame->sidebar()->rowFor(route.id), Qt::LeftButton);
        EXPECT_EQ(frame->route(), route.id);
        ASSERT_NE(frame->currentView(), nullptr);
        // The dashboard's own header greets the user; every other page is titled by its route.
        EXPECT_EQ(frame->currentView()->header()->title(),
                  route.id == u"dashboard" ? QStringLiteral("Your Dashboard") : route.label);
        EXPECT_TRUE(frame->sidebar()->rowFor(route.id)->property("active").toBool());
    }
    frame->setRoute("about");
    EXPECT_EQ(frame->currentView()->header()->subtitle(), "Welcome to our app for our community.");
    shoot("frame-about-light");
}

TEST_F(FrameFixture, ThemeToggleCyclesAndSystemFollowsTheDesktopLive) {
    make();
    frame->show();
    QToolButton* toggle = frame->currentView()->header()->themeToggle();
    EXPECT_EQ(toggle->accessibleName(), "Toggle theme");
    EXPECT_EQ(toggle->toolTip(), "Theme: light");
    EXPECT_FALSE(theme.isDark());

    toggle->click();
    EXPECT_EQ(store.doc["settings"]["theme"], "dark");
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(frame->currentView()->header()->themeToggle()->toolTip(), "Theme: dark");
    frame->setRoute("about");
    shoot("frame-about-dark");

    frame->currentView()->header()->themeToggle()->click();
    EXPECT_EQ(store.doc["settings"]["theme"], "system");
    EXPECT_FALSE(theme.isDark()); // the desktop is light
    appearance.flip(true);
    EXPECT_TRUE(theme.isDark());
    appearance.flip(false);
    EXPECT_FALSE(theme.isDark());

    frame->currentView()->header()->themeToggle()->click();
    EXPECT_EQ(store.doc["settings"]["theme"], "light");
    appearance.flip(true); // a fixed theme ignores the desktop
    EXPECT_FALSE(theme.isDark());
}
