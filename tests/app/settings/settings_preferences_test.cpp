// The preference cards of Settings on a real store: family sides, research, storage, theme, and
// the privacy rows that write the whole privacy object.
#include "settings_fixture.h"

#include "app/ui/form_field.h"
#include "core/util/json.h"

using Json = kh::Json;
using kh::app::Select;
using kh::app::ToggleRow;
using kh::test::SettingsFixture;

namespace {

// Seed document with the given settings object. The default is empty, so the cards fall back to
// their defaults.
Json library(Json settings = Json::object()) {
    return {{"profile", {{"displayName", "Ana Lima"}, {"givenName", "Ana"}}},
            {"settings", std::move(settings)}};
}

} // namespace

TEST(SettingsPreferences, TheLastFamilySideStaysOnAndTheDefaultTreeMovesWithTheSides) {
    SettingsFixture f(
        library({{"enabledTreeSides", Json::array({"adoptive"})}, {"defaultTreeView", "adoptive"}}));
    // With adoptive as the only enabled side, its row is on but disabled, so the last side cannot
    // be switched off.
    auto* adoptive = f.find<ToggleRow>("side-adoptive");
    EXPECT_TRUE(adoptive->isOn());
    EXPECT_FALSE(adoptive->isRowEnabled());
    f.flip("side-adoptive"); // the only side left: nothing changes
    // Flipping the disabled row writes nothing: the array is unchanged.
    EXPECT_EQ(f.settings()["enabledTreeSides"], Json::array({"adoptive"}));

    f.flip("side-birth");
    // Birth is added after adoptive yet written first, so the array does not follow the order in
    // which sides were switched on.
    EXPECT_EQ(f.settings()["enabledTreeSides"], Json::array({"birth", "adoptive"})); // in the fixed order
    EXPECT_EQ(f.settings()["defaultTreeView"], "adoptive");
    // Once two sides are on, the adoptive row can be switched off again.
    EXPECT_TRUE(adoptive->isRowEnabled());
    // The default-tree select offers one entry per enabled side, so there are two here.
    EXPECT_EQ(f.find<Select>("defaultTreeView")->count(), 2);

    // Switching off the default side moves the default in the same change: one undo restores both.
    f.flip("side-adoptive");
    EXPECT_EQ(f.settings()["enabledTreeSides"], Json::array({"birth"}));
    EXPECT_EQ(f.settings()["defaultTreeView"], "birth");
    // A single undo restores both keys, which shows they were written as one change.
    f.store().undo();
    EXPECT_EQ(f.settings()["enabledTreeSides"], Json::array({"birth", "adoptive"}));
    EXPECT_EQ(f.settings()["defaultTreeView"], "adoptive");
}

TEST(SettingsPreferences, TogglesAndSelectsWriteTheirSettings) {
    // With three sides enabled, none of the rows is locked.
    SettingsFixture f(library({{"enabledTreeSides", Json::array({"birth", "adoptive", "foster"})}}));
    for (const char* side : {"side-birth", "side-adoptive", "side-foster"})
        EXPECT_TRUE(f.find<ToggleRow>(side)->isOn()) << side;
    f.flip("side-foster");
    EXPECT_EQ(f.settings()["enabledTreeSides"], Json::array({"birth", "adoptive"}));

    // With no researchEnabled key in the settings, the row starts on.
    EXPECT_TRUE(f.find<ToggleRow>("researchEnabled")->isOn());
    f.flip("researchEnabled");
    EXPECT_EQ(f.settings()["researchEnabled"], false);

    auto* storage = f.find<Select>("storageMode");
    // With no storageMode key, the select shows "managed".
    EXPECT_EQ(storage->value(), "managed");
    // Entries are chosen by their stored value through `findData`. Changing the index writes the
    // setting at once, with no separate save step.
    storage->setCurrentIndex(storage->findData(QStringLiteral("linked")));
    EXPECT_EQ(f.settings()["storageMode"], "linked");

    auto* theme = f.find<Select>("themeSelect");
    theme->setCurrentIndex(theme->findData(QStringLiteral("dark")));
    EXPECT_EQ(f.settings()["theme"], "dark");
}

TEST(SettingsPreferences, LockRowsWriteTheWholePrivacyObject) {
    // Owner authentication is reported as available, so the lock rows are shown instead of the
    // unavailable text.
    SettingsFixture f(library(), kh::test::tableWithAuth(Json(true)));
    auto* inactivity = f.find<ToggleRow>("lockAfterInactivity");
    // The availability answer arrives asynchronously; the rows become enabled once it does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inactivity->isRowEnabled(); }, 5000));
    auto* timeout = f.find<Select>("lockTimeout");
    // The timeout select stays hidden while locking after inactivity is off.
    EXPECT_FALSE(timeout->isVisible());

    f.flip("lockAfterInactivity");
    // Switching on one row writes all four privacy keys together, and the timeout starts at "10m".
    EXPECT_EQ(f.settings()["privacy"], Json({{"requireAuth", false},
                                             {"lockOnStart", false},
                                             {"lockTimeout", "10m"},
                                             {"lockOnSleep", false}}));
    EXPECT_TRUE(timeout->isVisible());
    EXPECT_EQ(timeout->value(), "10m");
    // The timeout choice and the sleep row each rewrite the whole object, keeping the other keys.
    timeout->setCurrentIndex(timeout->findData(QStringLiteral("1h")));
    f.flip("lockOnSleep");
    EXPECT_EQ(
        f.settings()["privacy"],
        Json({{"requireAuth", false}, {"lockOnStart", false}, {"lockTimeout", "1h"}, {"lockOnSleep", true}}));

    f.flip("lockAfterInactivity");
    // Switching inactivity off sets the timeout to "never" rather than removing the key, and hides
    // the select.
    EXPECT_EQ(f.settings()["privacy"]["lockTimeout"], "never");
    EXPECT_FALSE(timeout->isVisible());
    f.flip("requireAuth");
    f.flip("lockOnStart");
    EXPECT_EQ(
        f.settings()["privacy"],
        Json(
            {{"requireAuth", true}, {"lockOnStart", true}, {"lockTimeout", "never"}, {"lockOnSleep", true}}));
}

TEST(SettingsPreferences, WithoutOwnerAuthenticationTheLockRowsGiveWayToTheText) {
    // Two ways of having no owner authentication: a successful answer of false, and a failed call.
    // Both should give the same text.
    const kh::library::Answer answers[] = {Json(false), kh::fail("PAM is not configured.")};
    for (const auto& answer : answers) {
        // An Answer converts to true when it holds a value, even `Json(false)`, and to false for a
        // failure. That is how the trace labels the two cases.
        SCOPED_TRACE(answer ? "false" : "failure");
        SettingsFixture f(library(), kh::test::tableWithAuth(answer));
        auto* text = f.find<QLabel>("lockUnavailable");
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }, 5000));
        EXPECT_TRUE(text->text().startsWith("App locking needs this computer's sign\u2011in password check"));
        EXPECT_FALSE(f.find<QWidget>("lockRows")->isVisible());
    }
}
