// The dashboard on a real library: profile card, counters, the newest photos and notes, activity.
#include "app/home/dashboard_model.h"
#include "app/home/dashboard_view.h"
#include "app/ui/painted.h"

#include "app/support/test_context.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Frame;

namespace {

// Saves `doc` as the default library's document before the window starts.
void seedLibrary(const Json& doc) {
    // Asks for base_dir before save_data, the same order ProfileFixture::SetUp uses, and writes
    // the whole document as one JSON string. A failing ASSERT_TRUE in this void helper only
    // returns from the helper, so the calling test goes on with the failure recorded.
    auto table = kh::library::makeCommandTable();
    ASSERT_TRUE(table->call("base_dir", Json::object()).ok());
    ASSERT_TRUE(table->call("save_data", {{"json", doc.dump()}}).ok());
}

// Keeps only labels that are visible relative to root, in findChildren order, so hidden rows of a
// section are not counted. With an empty objectName, findChildren matches every QLabel, which is
// how the empty-library test searches all visible text.
QStringList texts(QWidget* root, const QString& objectName) {
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        if (label->isVisibleTo(root))
            out << label->text();
    return out;
}

// The display name keeps runs of spaces so the name label (shown as is) and the initials
// (word-based) can both be checked. There are two people and three information entries for the
// counters, and all fourteen activity entries share one timestamp.
Json fixtureLibrary() {
    Json doc = {{"profile",
                 {{"displayName", "Ann  Marie   Jones"}, {"givenName", "Ann"}, {"currentCountry", "Canada"}}},
                {"settings", {{"onboarded", true}}},
                {"people", Json::array({{{"id", "per_1"}}, {{"id", "per_2"}}})},
                {"information", Json::array({{{"id", "info_1"}}, {{"id", "info_2"}}, {{"id", "info_3"}}})},
                {"documents", Json::array()},
                {"notes", Json::array()},
                {"activity", Json::array()}};
    // Eight gallery photos added on days 1..8 (stored out of order) and two plain documents.
    for (int day : {3, 8, 1, 6, 2, 7, 5, 4})
        doc["documents"].push_back({{"id", "doc_g" + std::to_string(day)},
                                    {"gallery", true},
                                    {"fileName", "photo" + std::to_string(day) + ".jpg"},
                                    {"ext", "jpg"},
                                    {"dateAdded", "2024-01-0" + std::to_string(day) + "T10:00:00.000Z"}});
    // These two records have no gallery flag, so they are the only ones the documents counter
    // counts: 2 out of 10 stored documents.
    doc["documents"].push_back(
        {{"id", "doc_a"}, {"fileName", "a.pdf"}, {"dateAdded", "2024-02-01T00:00:00.000Z"}});
    doc["documents"].push_back(
        {{"id", "doc_b"}, {"fileName", "b.pdf"}, {"dateAdded", "2024-02-02T00:00:00.000Z"}});
    // The order the test expects, newest first, uses updatedAt and falls back to createdAt when it
    // is empty. note_3 (updated 2024-04) comes first, then note_2 (updatedAt "", created 2024-03),
    // note_4 (2024-02), note_1 (2024-01). note_5 (2023) is fifth and is left off, since four are
    // shown.
    doc["notes"] = Json::array({{{"id", "note_1"},
                                 {"title", "Old"},
                                 {"body", "x"},
                                 {"createdAt", "2024-01-01T00:00:00.000Z"},
                                 {"updatedAt", "2024-01-01T00:00:00.000Z"}},
                                {{"id", "note_2"},
                                 {"title", "Blank body"},
                                 {"body", "   \n\t "},
                                 {"createdAt", "2024-03-01T00:00:00.000Z"},
                                 {"updatedAt", ""}},
                                {{"id", "note_3"},
                                 {"title", ""},
                                 {"body", "  many\n\n   spaces " + std::string(150, 'z')},
                                 {"createdAt", "2024-01-01T00:00:00.000Z"},
                                 {"updatedAt", "2024-04-01T00:00:00.000Z"}},
                                {{"id", "note_4"},
                                 {"title", "Middle"},
                                 {"body", "m"},
                                 {"createdAt", "2024-02-01T00:00:00.000Z"},
                                 {"updatedAt", "2024-02-01T00:00:00.000Z"}},
                                {{"id", "note_5"},
                                 {"title", "Oldest"},
                                 {"body", "o"},
                                 {"createdAt", "2023-01-01T00:00:00.000Z"},
                                 {"updatedAt", "2023-01-01T00:00:00.000Z"}}});
    // Fourteen entries with identical times, so the expected count of 10 and the first entry
    // "Entry 0" test the cap and the order among ties.
    for (int i = 0; i < 14; ++i)
        doc["activity"].push_back({{"id", "act_" + std::to_string(i)},
                                   {"at", "2024-01-01T00:00:00.000Z"},
                                   {"message", "Entry " + std::to_string(i)}});
    return doc;
}

} // namespace

// profileInitials takes the first letters of the first two words, so repeated spaces give "AM" and
// not extra letters. An empty displayName falls back to givenName, and with neither the result is
// "?". profileFacts keeps a lone birthCountry as its own fact but joins city and country as "Kyiv,
// Ukraine". birthNameText drops a whitespace-only middle name.
TEST(DashboardModel, InitialsFactsAndBirthName) {
    using kh::app::home::profileFacts;
    using kh::app::home::profileInitials;
    EXPECT_EQ(profileInitials({{"displayName", "Ann   Marie  Jones"}}), "AM");
    EXPECT_EQ(profileInitials({{"displayName", ""}, {"givenName", "Ann"}}), "A");
    EXPECT_EQ(profileInitials(Json::object()), "?");
    EXPECT_EQ(profileFacts({{"currentCountry", "Canada"}}), QStringList{"Lives in Canada"});
    EXPECT_EQ(
        profileFacts({{"birthDate", "1994"}, {"birthCountry", "Ukraine"}, {"currentCountry", "Canada"}}),
        (QStringList{"Born 1994", "Ukraine", "Lives in Canada"}));
    EXPECT_EQ(profileFacts({{"birthCity", "Kyiv"}, {"birthCountry", "Ukraine"}}),
              QStringList{"Kyiv, Ukraine"});
    EXPECT_EQ(kh::app::home::birthNameText(
                  {{"birthGivenName", "Anya"}, {"birthMiddleName", " "}, {"birthFamilyName", "Petrova"}}),
              "Anya Petrova");
}

// The library must be seeded before RealWindow is built so the window loads the fixture.
TEST(Dashboard, ShowsCountsAndTheNewestPhotosNotesAndActivity) {
    kh::test::ScopedHome home;
    seedLibrary(fixtureLibrary());
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Main);
    // qobject_cast yields null when the current view is not the dashboard, which the next
    // assertion turns into a clean failure.
    auto* view = qobject_cast<kh::app::DashboardView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(view->findChild<QLabel*>("profileName")->text(), "Ann  Marie   Jones");
    EXPECT_EQ(view->picture()->initials(), "AM");
    // The facts are compared through the label's plainFacts property, not its text.
    EXPECT_EQ(view->findChild<QLabel*>("factsLine")->property("plainFacts").toString(), "Lives in Canada");

    // Finds the tile named counter_<key>, then its counterValue label. A missing tile is
    // dereferenced as null and crashes the test instead of failing it.
    auto counter = [&](const char* key) {
        return view->findChild<QWidget*>(QStringLiteral("counter_%1").arg(key))
            ->findChild<QLabel*>(QStringLiteral("counterValue"))
            ->text();
    };
    EXPECT_EQ(counter("information"), "3");
    // The family tile counts the people array: two entries give "2".
    EXPECT_EQ(counter("family"), "2");
    EXPECT_EQ(counter("documents"), "2"); // gallery photos are not counted

    // The eight photos were stored in the order 3,8,1,6,2,7,5,4. The view is expected to sort them
    // by dateAdded, newest first, and show six: photo8 down to photo3, with photo1 and photo2 left
    // out. The tooltip carries the file name.
    QStringList thumbs;
    for (QToolButton* thumb : view->findChildren<QToolButton*>("galleryThumb"))
        if (thumb->isVisibleTo(view))
            thumbs << thumb->toolTip();
    EXPECT_EQ(thumbs, (QStringList{"photo8.jpg", "photo7.jpg", "photo6.jpg", "photo5.jpg", "photo4.jpg",
                                   "photo3.jpg"}));

    EXPECT_EQ(texts(view, "noteTitle"), (QStringList{"Untitled note", "Blank body", "Middle", "Old"}));
    const QStringList excerpts = texts(view, "noteExcerpt");
    ASSERT_EQ(excerpts.size(), 3); // the blank body shows its title alone
    // Whitespace collapses and the text is cut at 100 characters: "many spaces " is 12, plus 88 of
    // the 150 z's.
    EXPECT_EQ(excerpts[0], "many spaces " + QString(88, u'z'));

    const QStringList activity = texts(view, "activityMessage");
    EXPECT_EQ(activity.size(), 10);
    EXPECT_EQ(activity.first(), "Entry 0");

    // A counter tile leads to its route.
    QTest::mouseClick(view->findChild<QWidget*>("counter_family"), Qt::LeftButton);
    EXPECT_EQ(window.frame.route(), "family");
}

// Only a profile and settings are stored, so every collection is missing rather than empty.
TEST(Dashboard, EmptyLibraryShowsTheEmptyStatesAndAddYourName) {
    kh::test::ScopedHome home;
    seedLibrary({{"profile", {{"displayName", ""}}}, {"settings", {{"onboarded", true}}}});
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    auto* view = qobject_cast<kh::app::DashboardView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findChild<QLabel*>("profileName")->text(), "Add your name");
    EXPECT_EQ(view->picture()->initials(), "?");
    // An empty object name gathers every visible label in the view.
    const QStringList all = texts(view, QString());
    EXPECT_TRUE(all.contains("Photos you add to My Gallery will appear here."));
    EXPECT_TRUE(all.contains("Your latest notes will show up here."));
    EXPECT_TRUE(all.contains("Nothing here yet"));
}

// Both source files live outside the library. Each entry queued on openAnswers is the answer to
// one file dialog, so one is queued before each click.
TEST(Dashboard, CameraButtonCopiesAPictureAndIgnoresOtherFiles) {
    kh::test::ScopedHome home;
    seedLibrary({{"profile", {{"displayName", "Ann"}}}, {"settings", {{"onboarded", true}}}});
    kh::test::TempDir outside;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = QString::fromStdString((outside / "me.png").string());
    ASSERT_TRUE(red.save(png));
    const QString text = QString::fromStdString((outside / "notes.txt").string());
    kh::test::writeFile(text.toStdString(), "hello");

    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    auto* view = qobject_cast<kh::app::DashboardView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);

    window.services.openAnswers.enqueue({text});
    view->cameraButton()->click();
    // Settling lets the first click's work finish, so the check that no photo was stored is not
    // passing only because nothing has run yet.
    window.settle();
    EXPECT_FALSE(window.store.document()["profile"].contains("photo"));

    window.services.openAnswers.enqueue({png});
    view->cameraButton()->click();
    // The copy happens asynchronously, so the test waits up to 3 s for profile.photo to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.store.document()["profile"].contains("photo"); }, 3000));
    const Json photo = window.store.document()["profile"]["photo"];
    EXPECT_EQ(photo["storageMode"], "copy");
    // A copied picture is expected under the library's Photos folder.
    EXPECT_NE(photo["path"].get<std::string>().find("/Photos/"), std::string::npos);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->picture()->hasImage(); }, 3000));
    // services.asked records each file dialog request. The first one's first filter is expected to
    // offer only the three picture extensions, which is why notes.txt was chosen but not stored.
    EXPECT_EQ(window.services.asked.first().filters.first().extensions, (QStringList{"png", "jpg", "jpeg"}));
}
