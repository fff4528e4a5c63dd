// About Myself and the profile editor on a real store: the saving rules and the private notes.

#include "app/home/about_myself_view.h"
#include "app/home/banner_preview.h"
#include "app/home/profile_editor.h"
#include "app/support/test_context.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/localized_name_editor.h"
#include "app/ui/painted.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::ProfileEditor;

namespace {

// SetUp writes the library with the command table before building the window, because the window
// loads the library when it starts. That is why the window is held in a unique_ptr and created
// last. The seeded profile has name parts, an adoptionYear, and a custom headerGradient that
// matches none of the swatches.
struct ProfileFixture : ::testing::Test {
    kh::test::ScopedHome home;
    std::unique_ptr<kh::test::RealWindow> window;

    void SetUp() override {
        auto table = kh::library::makeCommandTable();
        ASSERT_TRUE(table->call("base_dir", Json::object()).ok());
        const Json doc = {{"profile",
                           {{"displayName", "Ann Jones"},
                            {"givenName", "Ann"},
                            {"familyName", "Jones"},
                            {"adoptionYear", 1990},
                            {"headerGradient", "linear-gradient(135deg,#D9C17A 0%,#F9F5E8 100%)"}}},
                          {"self", {{"orphanage", "Home No. 3"}, {"notes", "kept"}}},
                          {"settings", {{"onboarded", true}}}};
        ASSERT_TRUE(table->call("save_data", {{"json", doc.dump()}}).ok());
        window = std::make_unique<kh::test::RealWindow>();
        ASSERT_TRUE(window->startAndSettle());
    }
    // Reads from the store's current document, so each call sees what the last save wrote.
    const Json& profile() { return window->store.document()["profile"]; }
    // Opens a new editor on the frame. Tests call it again after each save or dismiss and do not
    // reuse the earlier pointer.
    ProfileEditor* openEditor() { return ProfileEditor::open(&window->frame, window->store); }
};

} // namespace

// With both name parts cleared, the stored displayName "Ann Jones" is kept. The birth-name block
// with every part empty is dropped, leaving an empty array, while the Korean block with content is
// kept. The year typed as text "1994" is stored as the number 1994.
TEST_F(ProfileFixture, SavingKeepsTheDisplayNameWhenNamesAreEmptyAndDropsBlankOtherLanguageNames) {
    ProfileEditor* editor = openEditor();
    editor->field("givenName")->clear();
    editor->field("familyName")->clear();
    editor->birthLocalizedEditor()->addButton()->click(); // a block with every part empty
    editor->localizedEditor()->setNames(
        Json::array({{{"language", "Korean"}, {"givenName", "안"}, {"name", "안"}}}));
    editor->field("adoptionYear")->setText("1994");
    editor->saveButton()->click();
    EXPECT_EQ(profile()["displayName"], "Ann Jones");
    EXPECT_EQ(profile()["birthLocalizedNames"], Json::array());
    EXPECT_EQ(profile()["localizedNames"].size(), 1u);
    EXPECT_EQ(profile()["adoptionYear"], 1994);

    editor = openEditor();
    // Surrounding spaces are trimmed, and with familyName now empty the displayName becomes just
    // "Sam". Clearing the year removes the key instead of storing an empty value.
    editor->field("givenName")->setText("  Sam ");
    editor->field("adoptionYear")->clear();
    editor->saveButton()->click();
    EXPECT_EQ(profile()["displayName"], "Sam");
    EXPECT_FALSE(profile().contains("adoptionYear"));
}

// Counts timeline entries with the fixed id evt_self_birth, so a duplicate would show as 2.
TEST_F(ProfileFixture, ABirthDateAddsTheBornEventAndEverySaveRefreshesIt) {
    auto bornEvents = [&] {
        int n = 0;
        for (const Json& event : window->store.document()["timeline"])
            if (event.value("id", "") == "evt_self_birth")
                ++n;
        return n;
    };
    EXPECT_EQ(bornEvents(), 0);
    ProfileEditor* editor = openEditor();
    editor->birthDatePicker()->yearEdit()->setText("1989");
    editor->field("birthCity")->setText("Kyiv");
    editor->saveButton()->click();
    // A year-only birth date is stored as the string "1989", not a number.
    EXPECT_EQ(profile()["birthDate"], "1989");
    EXPECT_EQ(bornEvents(), 1);

    editor = openEditor();
    editor->field("currentCountry")->setText("Canada");
    editor->saveButton()->click();
    // The second save changes only the country but still keeps exactly one born event.
    EXPECT_EQ(bornEvents(), 1);
    EXPECT_EQ(profile()["currentCountry"], "Canada");
}

// The seeded gradient matches no swatch, so all eight start unchecked and the custom field is
// shown.
TEST_F(ProfileFixture, ASwatchReplacesTheGradientAndCancelSavesNothing) {
    ProfileEditor* editor = openEditor();
    // The new library's gradient is set: no swatch is selected and the field is open.
    EXPECT_TRUE(editor->gradientEdit()->isVisibleTo(editor));
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(editor->swatchButton(i)->isChecked());
    editor->swatchButton(1)->click(); // Ocean
    EXPECT_TRUE(editor->swatchButton(1)->isChecked());
    // Picking a swatch empties the custom gradient text.
    EXPECT_EQ(editor->gradientEdit()->text(), "");
    editor->dismiss();
    EXPECT_TRUE(profile().contains("headerGradient")); // cancelled

    editor = openEditor();
    editor->swatchButton(1)->click();
    editor->saveButton()->click();
    // Saving a swatch stores its colour as themeColor and removes headerGradient, so the two don't
    // both apply.
    EXPECT_EQ(profile()["themeColor"], "#3E78B2");
    EXPECT_FALSE(profile().contains("headerGradient"));
}

// With a gradient, the result follows its stops: navy and red give white, the pale gold pair gives
// the ink colour. With an empty gradient, the theme colour mixed toward white decides.
TEST(BannerPreview, TextColourFollowsTheBackground) {
    using kh::app::BannerPreview;
    const QColor ink(0x1B, 0x2A, 0x4A);
    EXPECT_EQ(BannerPreview::textColourFor("#C8A248", "linear-gradient(135deg, #1B2A4A, #C0392B)"),
              QColor(Qt::white));
    EXPECT_EQ(BannerPreview::textColourFor("#C8A248", "linear-gradient(135deg,#D9C17A 0%,#F9F5E8 100%)"),
              ink);
    EXPECT_EQ(BannerPreview::textColourFor("#C8A248", ""), ink); // gold mixed toward white is light
    EXPECT_EQ(BannerPreview::textColourFor("#000000", ""), QColor(Qt::white)); // black at 74% white is not
}

// Showing the frame and routing to "self" builds the About Myself view, which loads the orphanage
// and the notes from the seeded self section.
TEST_F(ProfileFixture, AboutMyselfSavesNotesOnlyWhenAsked) {
    window->frame.show();
    window->frame.setRoute("self");
    auto* view = qobject_cast<kh::app::AboutMyselfView*>(window->frame.currentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->orphanageEdit()->text(), "Home No. 3");

    // Leaving without saving keeps the stored notes, and coming back shows them again.
    view->notesEdit()->setPlainText("draft");
    window->frame.setRoute("dashboard");
    // Coming back reloads the editor from the store, so the unsaved "draft" is replaced by "kept".
    window->frame.setRoute("self");
    EXPECT_EQ(window->store.document()["self"]["notes"], "kept");
    EXPECT_EQ(view->notesEdit()->toPlainText(), "kept");

    view->notesEdit()->setPlainText("I remember the blue door.");
    view->saveChangesButton()->click();
    EXPECT_EQ(window->store.document()["self"]["notes"], "I remember the blue door.");
    // A save also adds an activity entry at index 0.
    EXPECT_EQ(window->store.document()["activity"][0]["message"], "Updated 'About Myself'");
    // "Saved" only once the library has it.
    EXPECT_EQ(view->savedText(), "Saving…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->savedText().startsWith("Saved "); }, 3000));

    // The library taken away: the change is kept, and the header says it is not saved yet until
    // a retry reaches the library.
    const auto base = window->commands.callAndWait("base_dir", Json::object())->get<std::string>();
    std::filesystem::rename(base, base + "-away");
    view->notesEdit()->setPlainText("Written while the drive was out.");
    view->saveNotesButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->savedText().startsWith("Not saved yet."); }, 3000));
    EXPECT_EQ(view->savedText(), "Not saved yet. Your library can't be reached right now.");
    std::filesystem::rename(base + "-away", base);
    // Calling flush retries at once so the test does not wait for the timer. Success turns the
    // header back to "Saved …".
    window->store.flush(); // the retry the timer would make
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->savedText().startsWith("Saved "); }, 3000));
    EXPECT_EQ(window->store.document()["self"]["notes"], "Written while the drive was out.");

    // A localized name that is only a space is dropped, so two entries yield one row. Rows come in
    // a fixed order: name, other-language names as "name (language)", birthplace, adoption year.
    const auto rows = kh::app::AboutMyselfView::summaryRows(
        {{"displayName", "Ann"},
         {"birthCity", "Kyiv"},
         {"adoptionYear", 1994},
         {"localizedNames", Json::array({{{"name", "Анна"}, {"language", "Russian"}},
                                         {{"name", " "}, {"language", "Korean"}}})}});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], qMakePair(QString("Name"), QString("Ann")));
    EXPECT_EQ(rows[1], qMakePair(QString("Current name (other languages)"), QString("Анна (Russian)")));
    EXPECT_EQ(rows[2], qMakePair(QString("Born in"), QString("Kyiv")));
    EXPECT_EQ(rows[3], qMakePair(QString("Adopted"), QString("1994")));
}
