// Deleting the family tree (with its GEDCOM backup) and starting the app afresh.
#include "settings_fixture.h"

#include "app/frame/frame.h"
#include "app/settings/settings_card.h"
#include "core/util/json.h"

#include <QLineEdit>
#include <filesystem>

using Json = kh::Json;
using kh::test::SettingsFixture;
namespace fs = std::filesystem;

namespace {

// Seeds 2 people, 1 relationship and 1 timeline event, so that deleting the tree can be seen to
// keep the timeline.
Json family() {
    return {{"profile", {{"displayName", "Ana Lima"}, {"givenName", "Ana"}}},
            {"settings", Json::object()},
            {"people", Json::array({{{"id", "per_1"}, {"givenName", "Kari"}, {"familyName", "Berg"}},
                                    {{"id", "per_2"}, {"givenName", "Ola"}, {"familyName", "Berg"}}})},
            {"relationships",
             Json::array({{{"id", "rel_1"}, {"fromId", "per_1"}, {"toId", "per_2"}, {"type", "partner"}}})},
            {"timeline", Json::array({{{"id", "evt_1"}, {"title", "Moved to Leeds"}}})}};
}

} // namespace

TEST(SettingsReset, GedcomBackupThenDeleteOnlyAfterTypingDelete) {
    SettingsFixture f(family());
    // The counts are inserted with bold markup, and the relationship word stays plural even for 1.
    EXPECT_TRUE(
        f.find<QLabel>("deleteTreeText")
            ->text()
            .startsWith(
                "This permanently removes all <b>2 people</b> and <b>1 relationships</b> from your tree."));

    // A backup that cannot be written says so in its own words; a good one is GEDCOM.
    f.shell().saveAnswers.enqueue(QString::fromStdString((f.home.path() / "no/such/folder/x.ged").string()));
    // The chosen path lies under folders that don't exist, so the export fails and only the page
    // message reports it.
    f.click("gedcomBackup");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->pageMessage().isEmpty(); }, 5000));
    EXPECT_EQ(f.view->pageMessage(), "Could not export a backup.");
    const fs::path ged = f.home.path() / "tree.ged";
    f.shell().saveAnswers.enqueue(QString::fromStdString(ged.string()));
    f.click("gedcomBackup");
    // The suggested file name is the profile's display name, spaces kept, followed by
    // "-backup.ged".
    EXPECT_EQ(f.shell().asked.last().title, "Ana Lima-backup.ged");
    EXPECT_EQ(f.shell().asked.last().filters[0].name, "GEDCOM");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.view->pageMessage() == "Saved a GEDCOM backup of your family tree."; }, 5000));
    const std::string text = kh::test::readFile(ged);
    // `rfind` with position 0 only matches at the start, so this checks that the file begins with
    // the GEDCOM header.
    EXPECT_EQ(text.rfind("0 HEAD", 0), 0u);
    // In GEDCOM, the surname is written between slashes in the name line.
    EXPECT_NE(text.find("Kari /Berg/"), std::string::npos);

    auto* typed = f.find<QLineEdit>("confirmDeleteTree");
    auto* remove = f.find<QPushButton>("deleteTree");
    // The confirmation ignores case and surrounding spaces but needs the exact word: "DELETED" and
    // an empty field keep the button disabled.
    const QPair<const char*, bool> words[] = {{"DELETED", false}, {" delete ", true}, {"", false}};
    for (const auto& [word, enabled] : words) {
        typed->setText(word);
        EXPECT_EQ(remove->isEnabled(), enabled) << word;
    }
    typed->setText("DELETE");
    remove->click();
    // The message is checked right after the click with no wait, so the delete is expected to
    // finish synchronously.
    EXPECT_EQ(f.view->pageMessage(), "Removed 2 people and 1 relationships.");
    EXPECT_EQ(f.store().count(kh::app::Collection::People), 0);
    EXPECT_EQ(f.store().count(kh::app::Collection::Relationships), 0);
    EXPECT_EQ(f.store().count(kh::app::Collection::Timeline), 1); // other records are kept
    // The confirmation field is cleared after deleting.
    EXPECT_EQ(typed->text(), "");
    EXPECT_EQ(f.newestLog(), "Family tree deleted from Settings");
    // The warning text is rebuilt from the new counts.
    EXPECT_TRUE(f.find<QLabel>("deleteTreeText")->text().contains("<b>0 people</b>"));

    f.click("dismissPageMessage");
    EXPECT_EQ(f.view->pageMessage(), "");
}

TEST(SettingsReset, CancellingTheBackupChangesNothingAndAResetLeadsToFirstTimeSetup) {
    // ScopedHome isolates the home folder. `seedLibrary` writes the library before the window
    // starts, so the real startup path loads it.
    kh::test::ScopedHome home;
    kh::test::seedLibrary(family());
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    window.frame.show();
    window.frame.setRoute("settings");
    auto* view = window.frame.findChild<kh::app::SettingsView*>();
    ASSERT_NE(view, nullptr);
    // The library path comes from the store's status; the reset card is expected to show the same
    // path.
    const QString path = kh::app::textOf(window.store.libraryStatus(), "path");
    EXPECT_EQ(view->findChild<QLabel*>("resetLibraryPath")->text(), path);
    auto* typed = view->findChild<QLineEdit*>("confirmReset");
    auto* reset = view->findChild<QPushButton*>("resetApp");
    // Disabled until the word is typed; lowercase "delete" is accepted as well.
    EXPECT_FALSE(reset->isEnabled());
    typed->setText("delete");
    ASSERT_TRUE(reset->isEnabled());

    reset->click(); // the save dialog is cancelled
    auto* error = view->findChild<QLabel*>("resetError");
    // The cancelled backup is reported in the reset card's own error label, not as a page message.
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Cancelled — nothing was changed.");
    // `settle` lets pending work finish before the test confirms that the library is still loaded
    // and unchanged.
    window.settle();
    EXPECT_EQ(window.store.libraryState(), "ok");
    EXPECT_EQ(window.store.count(kh::app::Collection::People), 2);
    EXPECT_EQ(window.frame.screen(), kh::app::Frame::Screen::Main);
    // The backup is suggested under the library name with a "-backup" suffix and today's UTC date.
    EXPECT_EQ(window.services.asked.last().title,
              kh::app::archiveFileName(kh::app::textOf(window.store.libraryStatus(), "name"), "-backup",
                                       kh::app::todayUtc()));

    const fs::path backup = home.path() / "backup.zip";
    // With a save path queued, reset first writes the ZIP backup and then unloads the library.
    window.services.saveAnswers.enqueue(QString::fromStdString(backup.string()));
    reset->click();
    EXPECT_EQ(reset->text(), "Backing up…");
    // Reset finishes when the frame shows onboarding and the store reports no library; the test
    // waits up to 10 s for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.frame.screen() == kh::app::Frame::Screen::Onboarding &&
                   window.store.libraryState() == u"none";
        },
        10000));
    EXPECT_TRUE(fs::exists(backup));
    EXPECT_TRUE(fs::exists(path.toStdString() + "/library.db")); // the library itself is untouched
    EXPECT_EQ(window.store.libraryState(), "none");
    EXPECT_EQ(window.store.count(kh::app::Collection::People), 0);
    window.settle();
    QTest::qWait(400); // past the autosave delay: nothing brings a library back
    EXPECT_EQ(window.store.libraryState(), "none");
    // The command layer is asked directly as well. Its result is a JSON string that should contain
    // the "none" state.
    const auto status = window.commands.callAndWait("library_status", Json::object());
    ASSERT_TRUE(status.ok());
    EXPECT_NE(status->get<std::string>().find("\"none\""), std::string::npos) << status->get<std::string>();
}
