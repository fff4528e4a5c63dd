/*
 * Starts the real window through the test context and checks which screen the frame picks and how
 * it reacts to store changes. Each test makes a ScopedHome and a RealWindow, seeds a library
 * document where it needs one, and calls startAndSettle before its checks; only the first Loading
 * case checks without starting. Store actions such as updateSettings, addPerson and batch are
 * followed at once by checks on the frame's screen, route, sidebar badges, page header and theme
 * toggle, so the frame is expected to follow each store change without an extra settle. The last
 * test checks that store activity and saves leave focus, cursor, text and route as the user left
 * them.
 */
#include "app/frame/frame.h"
#include "app/frame/routes.h"
#include "app/frame/sidebar.h"
#include "app/home/about_myself_view.h"
#include "app/support/test_context.h"
#include "app/ui/page_header.h"
#include "app/ui/theme.h"
#include "app/ui/view_page.h"
#include "core/util/json.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

using kh::app::Frame;
using kh::test::RealWindow;
using kh::test::ScopedHome;
using Json = kh::Json;

TEST(Frame, ChoosesTheScreenFromTheLibraryState) {
    // Before start-up has an answer: the loading screen.
    {
        // Each block has its own home and window, so each case starts with no library and nothing
        // from the case before it.
        ScopedHome home;
        RealWindow w;
        EXPECT_EQ(w.frame.screen(), Frame::Screen::Loading);
    }
    // No library chosen yet: onboarding.
    {
        ScopedHome home;
        RealWindow w;
        ASSERT_TRUE(w.startAndSettle());
        EXPECT_EQ(w.frame.screen(), Frame::Screen::Onboarding);
    }
    // The registered folder is gone (an unplugged drive): the missing-library screen.
    {
        ScopedHome home;
        RealWindow w;
        kh::test::seedLibrary(kh::test::namedLibrary());
        // base_dir answers the library folder's path; renaming that folder makes the registered
        // library vanish before start-up, which must lead to the Missing screen.
        const auto base = w.commands.callAndWait("base_dir", Json::object())->get<std::string>();
        std::filesystem::rename(base, base + "-unplugged");
        ASSERT_TRUE(w.startAndSettle());
        EXPECT_EQ(w.frame.screen(), Frame::Screen::Missing);
    }
    // One row per start-up: the profile, how many people to seed, the onboarded flag and the
    // screen expected.
    struct Case {
        Json profile;
        int people;
        bool onboarded;
        Frame::Screen expected;
    };
    const Json named{{"displayName", "Ana"}, {"givenName", ""}};
    const Json blank{{"displayName", ""}, {"givenName", ""}};
    // In these rows Onboarding is expected only for a blank profile with no people and onboarded
    // false; any one of a display name, a person or the flag is enough for Main.
    const Case cases[] = {
        {blank, 0, false, Frame::Screen::Onboarding},
        {blank, 0, true, Frame::Screen::Main},
        {named, 0, false, Frame::Screen::Main},
        // People but not marked onboarded: the main window, not onboarding.
        {blank, 3, false, Frame::Screen::Main},
    };
    for (const auto& c : cases) {
        ScopedHome home;
        RealWindow w;
        Json doc{
            {"profile", c.profile}, {"people", Json::array()}, {"settings", {{"onboarded", c.onboarded}}}};
        // For the last row (people 3) this pushes ids per_0, per_1 and per_2.
        for (int i = 0; i < c.people; ++i)
            doc["people"].push_back(Json{{"id", "per_" + std::to_string(i)}});
        kh::test::seedLibrary(doc);
        ASSERT_TRUE(w.startAndSettle());
        // The message names the row, since the profile alone does not tell the rows apart in a
        // failure.
        EXPECT_EQ(w.frame.screen(), c.expected) << "people=" << c.people << " onboarded=" << c.onboarded;
    }
}

TEST(Frame, FinishingOnboardingLandsOnTheDashboard) {
    ScopedHome home;
    RealWindow w;
    ASSERT_TRUE(w.startAndSettle());
    // A route set while onboarding shows must not carry over: once onboarding ends the frame is
    // expected on the dashboard, not on notes.
    w.frame.setRoute("notes");
    ASSERT_EQ(w.frame.screen(), Frame::Screen::Onboarding);
    w.store.createNewLibrary("Family", {});
    // Lets the library creation finish before the profile and settings updates that follow.
    w.settle();
    w.store.updateProfile(Json{{"displayName", "Ana"}});
    w.store.updateSettings(Json{{"onboarded", true}});
    // Checked right after updateSettings with no settle, so the switch to Main has to happen as
    // that update is applied.
    EXPECT_EQ(w.frame.screen(), Frame::Screen::Main);
    EXPECT_EQ(w.frame.route(), "dashboard");
}

TEST(Frame, SidebarBadgesFollowTheDocument) {
    ScopedHome home;
    RealWindow w;
    kh::test::seedLibrary(kh::test::namedLibrary());
    ASSERT_TRUE(w.startAndSettle());
    {
        // The batch lives until the end of this block; the badges are checked only after it has
        // gone out of scope.
        auto batch = w.store.batch();
        for (int i = 0; i < 10; ++i)
            w.store.addDocument(Json{{"title", "d" + std::to_string(i)}, {"gallery", i < 4}});
        w.store.addPerson(Json{{"givenName", "Bo"}});
        w.store.addPerson(Json{{"givenName", "Cy"}});
    }
    EXPECT_EQ(w.frame.sidebar()->badgeText("documents"), "6");
    EXPECT_EQ(w.frame.sidebar()->badgeText("family"), "2");
    EXPECT_EQ(w.frame.sidebar()->badgeText("notes"), ""); // zero shows no badge
    EXPECT_EQ(w.frame.sidebar()->badgeText("timeline"), "");
    w.shoot("frame-dashboard-light");
}

TEST(Frame, TurningResearchOffMovesToTheDashboardAndHidesTheRow) {
    ScopedHome home;
    RealWindow w;
    kh::test::seedLibrary(kh::test::namedLibrary());
    ASSERT_TRUE(w.startAndSettle());
    w.frame.show();
    w.frame.setRoute("information");
    ASSERT_EQ(w.frame.route(), "information");
    w.store.updateSettings(Json{{"researchEnabled", false}});
    // Turning research off while its page is open has to move the frame to the dashboard at once.
    EXPECT_EQ(w.frame.route(), "dashboard");
    EXPECT_FALSE(w.frame.sidebar()->rowFor("information")->isVisible());
    w.frame.setRoute("information"); // not reachable while off
    EXPECT_EQ(w.frame.route(), "dashboard");
    w.store.updateSettings(Json{{"researchEnabled", true}});
    EXPECT_TRUE(w.frame.sidebar()->rowFor("information")->isVisible());
    // Turning research back on shows the row again but does not return to the page the user was on
    // before.
    EXPECT_EQ(w.frame.route(), "dashboard");
}

TEST(Frame, SidebarClicksChangeTheRouteAndEveryRouteHasAHeader) {
    ScopedHome home;
    RealWindow w;
    kh::test::seedLibrary(kh::test::namedLibrary());
    ASSERT_TRUE(w.startAndSettle());
    w.frame.show();
    // Every route of the sidebar is clicked in turn; each must become the route, give a view with
    // a header and mark its own row active.
    for (const auto& route : kh::app::routes()) {
        QTest::mouseClick(w.frame.sidebar()->rowFor(route.id), Qt::LeftButton);
        EXPECT_EQ(w.frame.route(), route.id);
        ASSERT_NE(w.frame.currentView(), nullptr);
        // The dashboard's own header greets the user; every other page is titled by its route.
        EXPECT_EQ(w.frame.currentView()->header()->title(),
                  route.id == u"dashboard" ? QStringLiteral("Your Dashboard") : route.label);
        EXPECT_TRUE(w.frame.sidebar()->rowFor(route.id)->property("active").toBool());
    }
    w.frame.setRoute("about");
    EXPECT_EQ(w.frame.currentView()->header()->subtitle(), "Welcome to our app for our community.");
    w.shoot("frame-about-light");
}

TEST(Frame, ThemeToggleCyclesAndSystemFollowsTheDesktopLive) {
    ScopedHome home;
    RealWindow w;
    kh::test::seedLibrary(kh::test::namedLibrary());
    ASSERT_TRUE(w.startAndSettle());
    w.frame.show();
    const auto theme = [&] {
        return w.store.setting("theme");
    };
    // Each page's header has its own toggle, so later steps look the button up again from the
    // current view rather than keeping this pointer.
    QToolButton* toggle = w.frame.currentView()->header()->themeToggle();
    EXPECT_EQ(toggle->accessibleName(), "Toggle theme");
    EXPECT_EQ(toggle->toolTip(), "Theme: light");
    EXPECT_FALSE(w.theme.isDark());

    // The clicks below show the cycle light, dark, system, light.
    toggle->click();
    EXPECT_EQ(theme(), "dark");
    EXPECT_TRUE(w.theme.isDark());
    EXPECT_EQ(w.frame.currentView()->header()->themeToggle()->toolTip(), "Theme: dark");
    w.frame.setRoute("about");
    w.shoot("frame-about-dark");

    w.frame.currentView()->header()->themeToggle()->click();
    EXPECT_EQ(theme(), "system");
    EXPECT_FALSE(w.theme.isDark()); // the desktop is light
    // With the setting at system, isDark follows each desktop flip as it happens.
    w.desktop.flip(true);
    EXPECT_TRUE(w.theme.isDark());
    w.desktop.flip(false);
    EXPECT_FALSE(w.theme.isDark());

    w.frame.currentView()->header()->themeToggle()->click();
    EXPECT_EQ(theme(), "light");
    w.desktop.flip(true); // a fixed theme ignores the desktop
    EXPECT_FALSE(w.theme.isDark());

    // A setting made outside the toggle that leaves the colours as they were still shows in every
    // page's button.
    w.theme.setSetting("system");
    // Going system to light with the desktop light leaves isDark false both times, so only the
    // toggle's tooltip can show the change.
    w.desktop.flip(false);
    ASSERT_FALSE(w.theme.isDark());
    w.theme.setSetting("light");
    EXPECT_EQ(w.frame.currentView()->header()->themeToggle()->toolTip(), "Theme: light");
    // The dashboard's header was not on screen while the setting changed, yet it must show the
    // same tooltip.
    w.frame.setRoute("dashboard");
    EXPECT_EQ(w.frame.currentView()->header()->themeToggle()->toolTip(), "Theme: light");
}

// Typing must survive whatever happens in the store meanwhile: activity entries, settings, an
// autosave, a save that fails because the drive went away, and its retry.
TEST(Frame, AStoreChangeNeverMovesTheFocusTheCursorOrTheRoute) {
    ScopedHome home;
    RealWindow w;
    kh::test::seedLibrary(kh::test::namedLibrary());
    ASSERT_TRUE(w.startAndSettle());
    w.frame.show();
    // Activates the window and waits for it, so the focus set below lands on the field.
    QApplication::setActiveWindow(&w.frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame));
    w.frame.setRoute("self");
    auto* view = qobject_cast<kh::app::AboutMyselfView*>(w.frame.currentView());
    ASSERT_NE(view, nullptr);
    QLineEdit* field = view->orphanageEdit();
    field->setFocus();
    QTest::keyClicks(field, "Casa da Crianca");
    // The text is 15 characters; position 4 differs from both 0 and 15, so a cursor moved to
    // either end by a refresh would be caught.
    field->setCursorPosition(4);
    // The window's own focus widget: the offscreen platform may take the activation away while
    // the test waits, which says nothing about the window.
    ASSERT_EQ(w.frame.focusWidget(), field);

    // Checks focus, cursor, text and route together, labelled with the step that has just run.
    const auto unchanged = [&](const char* when) {
        EXPECT_EQ(w.frame.focusWidget(), field) << when;
        EXPECT_EQ(field->cursorPosition(), 4) << when;
        EXPECT_EQ(field->text(), "Casa da Crianca") << when;
        EXPECT_EQ(w.frame.route(), "self") << when;
    };
    w.store.log("Added a family relationship");
    w.store.addPerson(Json{{"givenName", "Bo"}});
    w.store.updateSettings(Json{{"researchEnabled", true}});
    w.store.updateProfile(Json{{"currentCountry", "Portugal"}});
    unchanged("after actions");
    QTest::qWait(400); // the autosave
    w.settle();
    unchanged("after the autosave");

    const auto base = w.commands.callAndWait("base_dir", Json::object())->get<std::string>();
    // Moving the folder away makes the next flush fail; it is moved back below for the retry.
    std::filesystem::rename(base, base + "-away");
    w.store.log("Something else");
    w.store.flush();
    // The text is made beside the window before the save is tried, so wait for the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.store.lastSaveError().has_value(); }, 5000));
    unchanged("after a failed save");
    std::filesystem::rename(base + "-away", base);
    w.store.flush(); // the retry
    // The retry has worked once nothing is left unsaved; it is waited for because the save does
    // not finish inside flush.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.store.hasUnsavedChanges(); }, 5000));
    unchanged("after the retry");
}
