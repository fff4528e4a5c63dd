// The "Your library" card on a real library: rename, move, the health check, copying linked files
// in, the Recycle Bin, and a failed command's own text.
#include "settings_fixture.h"

#include "app/settings/library_card.h"
#include "core/util/json.h"

#include <QLineEdit>
#include <filesystem>

using Json = kh::Json;
using kh::test::SettingsFixture;
namespace fs = std::filesystem;

namespace {

// Seed document shared by every test here: a profile and empty settings with no record
// collections, so the card's counts start from nothing unless a test adds them.
Json library() {
    return {{"profile", {{"displayName", "Ana Lima"}, {"givenName", "Ana"}}}, {"settings", Json::object()}};
}

// The card is the widget that `waitForNotice` and `notice` read their message from. It is looked
// up again by object name on each call.
QWidget* card(SettingsFixture& f) {
    return f.find<QWidget>("libraryCard");
}

// Each line of the health report with whether it is marked fine.
QList<QPair<QString, bool>> healthLines(SettingsFixture& f) {
    // Pairs each line's label text with its "fine" property read as a bool. The tests index these
    // pairs by position, so they depend on the order in which the lines are found.
    QList<QPair<QString, bool>> out;
    for (QWidget* line : f.find<QWidget>("healthReport")->findChildren<QWidget*>("healthLine"))
        out.append({line->findChild<QLabel*>("healthText")->text(), line->property("fine").toBool()});
    return out;
}

} // namespace

// Rename is expected to trim the typed name, refuse a blank one, rename the library folder itself
// and log the change.
TEST(SettingsLibrary, RenameReadsTheCardAgainAndSaysSo) {
    SettingsFixture f(library());
    auto* name = f.find<QLabel>("libraryName");
    // The path label is filled asynchronously once the card has read the library status, so the
    // test waits up to 5 s before comparing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.find<QLabel>("libraryPath")->text().isEmpty(); }, 5000));
    EXPECT_EQ(f.find<QLabel>("libraryPath")->text(), f.libraryPath());

    f.click("renameLibrary");
    auto* edit = f.find<QLineEdit>("renameEdit");
    EXPECT_TRUE(f.find<QWidget>("renameRow")->isVisible());
    // The edit opens holding the name currently shown, not an empty field.
    EXPECT_EQ(edit->text(), name->text());
    // Only spaces: Save must be disabled, because the name is judged after trimming.
    edit->setText("   ");
    EXPECT_FALSE(f.find<QPushButton>("saveName")->isEnabled());
    // The surrounding spaces are expected to be trimmed: both the notice and the label show the
    // name without them.
    edit->setText("  Lima Family  ");
    f.click("saveName");
    // Checked straight after the click, before the command ends: the button shows its busy text
    // while the rename runs.
    EXPECT_EQ(f.find<QPushButton>("saveName")->text(), "Renaming…");
    f.waitForNotice(card(f), "Library renamed to “Lima Family”.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == "Lima Family"; }, 5000));
    EXPECT_FALSE(f.find<QWidget>("renameRow")->isVisible());
    // The folder on disk follows the new name, so the library path's last segment becomes it.
    EXPECT_TRUE(f.libraryPath().endsWith("/Lima Family"));
    EXPECT_EQ(f.newestLog(), "Renamed library");
}

TEST(SettingsLibrary, MoveGoesWhereChosenAndAFailureShowsTheCommandsText) {
    SettingsFixture f(library());
    const QString before = f.libraryPath();
    f.click("moveLibrary"); // the folder dialog is cancelled: nothing happens
    // `asked` records every dialog request the fake shell receives; `last()` is the one this click
    // just made.
    EXPECT_EQ(f.shell().asked.last().title, "Choose where to keep your library");
    EXPECT_EQ(SettingsFixture::notice(card(f)), "");

    // Into its own sub-folder: refused, with the command's own text, and the library stays.
    f.shell().folderAnswers.enqueue(before + "/Photos");
    f.click("moveLibrary");
    // A move into the library's own sub-folder runs asynchronously. The notice appearing marks its
    // end, so the test waits for it for up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SettingsFixture::notice(card(f)).isEmpty(); }, 10000));
    // The same command is called directly with the same destination to get its error text. The
    // card is expected to show that text word for word.
    const auto refused =
        f.ctx->commands.callAndWait("move_library", {{"destParent", (before + "/Photos").toStdString()}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(SettingsFixture::notice(card(f)), QString::fromStdString(refused.error()));
    // The refused move must leave the library path exactly as it was.
    EXPECT_EQ(f.libraryPath(), before);

    // A fresh folder under the test home serves as the new parent. It is created first so that a
    // folder that exists is chosen.
    const fs::path elsewhere = f.home.path() / "Elsewhere";
    fs::create_directories(elsewhere);
    f.shell().folderAnswers.enqueue(QString::fromStdString(elsewhere.string()));
    f.click("moveLibrary"); // starting an action clears the previous message
    EXPECT_EQ(SettingsFixture::notice(card(f)), "");
    // The expected destination is the chosen parent plus the library folder's own name, for
    // example <home>/Elsewhere/<library folder name>.
    const QString moved =
        QString::fromStdString((elsewhere / fs::path(before.toStdString()).filename()).string());
    f.waitForNotice(card(f), "Library moved to " + moved + ".");
    EXPECT_EQ(f.libraryPath(), moved);
    EXPECT_EQ(f.newestLog(), "Moved library to a new location");
}

// Two linked documents: one file is written, the other path is never created. The report should
// therefore count 1 of 2 as reachable.
TEST(SettingsLibrary, HealthReportCountsReachableLinkedFiles) {
    kh::test::TempDir outer; // a place outside the library for the linked files
    const fs::path kept = outer.path() / "letter.pdf";
    kh::test::writeFile(kept, "%PDF-1.4");
    Json doc = library();
    doc["documents"] = Json::array(
        {{{"id", "doc_1"}, {"fileName", "letter.pdf"}, {"path", kept.string()}, {"storageMode", "link"}},
         {{"id", "doc_2"},
          {"fileName", "gone.pdf"},
          {"path", (outer.path() / "gone.pdf").string()},
          {"storageMode", "link"}}});
    SettingsFixture f(doc);
    f.click("verifyLibrary");
    // The report only becomes visible once the check completes, which can take up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.find<QWidget>("healthReport")->isVisible(); }, 10000));
    const auto lines = healthLines(f);
    // At least six lines are required. The line at index 3 is not asserted here.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], qMakePair(QString("Database health"), true));
    EXPECT_TRUE(lines[1].first.startsWith("Library marker (version ")) << lines[1].first.toStdString();
    EXPECT_TRUE(lines[1].second);
    EXPECT_EQ(lines[2], qMakePair(QString("Photos — 0 files"), true));
    // Marked not fine because not every linked file could be reached.
    EXPECT_EQ(lines[4], qMakePair(QString("Linked files — 1/2 reachable"), false));
    EXPECT_TRUE(lines[5].first.startsWith("Library size — "));
    // Once the check is done, the button is back to its idle label.
    EXPECT_EQ(f.find<QPushButton>("verifyLibrary")->text(), "Verify library");
}

TEST(SettingsLibrary, OrganiseCopiesLinkedFilesInAndKeepsTheOnesThatFail) {
    kh::test::TempDir outer;
    // A real PNG rather than arbitrary bytes. The photo is expected to land under Photos/ and the
    // PDF under Documents/.
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::red);
    const fs::path photoPath = outer.path() / "harbour.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(photoPath.string())));
    const fs::path letter = outer.path() / "letter.pdf";
    kh::test::writeFile(letter, "%PDF-1.4");
    Json doc = library();
    // The library starts in linked mode; after organising, the test expects this setting to read
    // "managed".
    doc["settings"]["storageMode"] = "linked";
    // Three linked documents, but doc_x points at a file that is never written. Its copy fails, so
    // only 2 of the 3 are copied in.
    doc["documents"] = Json::array({{{"id", "doc_p"},
                                     {"fileName", "harbour.png"},
                                     {"ext", "png"},
                                     {"path", photoPath.string()},
                                     {"storageMode", "link"}},
                                    {{"id", "doc_l"},
                                     {"fileName", "letter.pdf"},
                                     {"ext", "pdf"},
                                     {"path", letter.string()},
                                     {"storageMode", "link"}},
                                    {{"id", "doc_x"},
                                     {"fileName", "x.pdf"},
                                     {"ext", "pdf"},
                                     {"path", (outer.path() / "x.pdf").string()},
                                     {"storageMode", "link"}}});
    SettingsFixture f(doc);
    EXPECT_EQ(
        f.find<QLabel>("organiseText")->text(),
        "Copy your 3 linked files into a Managed Library and update every reference automatically. Your "
        "originals stay where they are.");
    f.click("organiseLibrary");
    // The count covers successful copies only: 2 here, not the 3 linked files announced above.
    f.waitForNotice(card(f), "Copied 2 files into your Managed Library.");
    // Read after the notice so the store already holds the updated records. The indexes follow the
    // order of the seeded documents.
    const auto& docs = f.store().list(kh::app::Collection::Documents);
    const QString root = f.libraryPath();
    EXPECT_EQ(docs[0]["storageMode"], "copy");
    EXPECT_TRUE(kh::app::textOf(docs[0], "path").startsWith(root + "/Photos/"));
    EXPECT_TRUE(kh::app::textOf(docs[1], "path").startsWith(root + "/Documents/"));
    EXPECT_EQ(docs[2]["storageMode"], "link"); // its copy failed
    EXPECT_EQ(f.settings()["storageMode"], "managed");
    // The organise box is hidden once the library is managed.
    EXPECT_FALSE(f.find<QWidget>("organiseBox")->isVisible());
    EXPECT_TRUE(fs::exists(letter)); // the originals stay
    EXPECT_EQ(f.newestLog(), "Organised library (linked files copied in)");
}

TEST(SettingsLibrary, EmptyingTheBinCountsOnlyFilesLyingInIt) {
    struct Case {
        const char* name;
        std::vector<std::string> files; // under the bin
        const char* summary;
        const char* message;
    };
    // Each case gives the files to place under the bin, the expected start of the summary, and the
    // expected notice after emptying.
    const Case cases[] = {
        {"two files",
         {"1__a.jpg", "2__b.pdf"},
         "2 deleted files · ",
         "Emptied the Recycle Bin — 2 files permanently removed."},
        {"one file",
         {"1__a.jpg"},
         "1 deleted file · ",
         "Emptied the Recycle Bin — 1 file permanently removed."},
        // A sub-folder's files are in the summary, but emptying removes the folder without counting.
        {"only a sub-folder", {"old/1__a.jpg"}, "1 deleted file · ", "The Recycle Bin is already empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f(library());
        // The bin is a folder named "Recycle Bin" directly under the library root.
        const fs::path bin = fs::path(f.libraryPath().toStdString()) / "Recycle Bin";
        for (const std::string& file : c.files) {
            // Creates parent folders for nested entries such as old/1__a.jpg.
            fs::create_directories((bin / file).parent_path());
            // Each file gets 5 bytes. Only the count part of the summary is checked; the part
            // after "·" is not.
            kh::test::writeFile(bin / file, "12345");
        }
        f.view->hide(); // shown again: the card reads the library again
        f.view->show();
        auto* text = f.find<QLabel>("recycleBinText");
        // The summary is read again asynchronously after the re-show, so the test waits for it to
        // start with the expected count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->text().startsWith(c.summary); }, 5000))
            << text->text().toStdString();
        f.click("emptyRecycleBin");
        f.waitForNotice(card(f), c.message);
        EXPECT_EQ(f.newestLog(), "Emptied the Recycle Bin");
        // After emptying, the summary switches to its empty text in every case, including the
        // sub-folder case, because the folder is removed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return text->text().startsWith("Empty. Deleted photos"); }, 5000));
        // With nothing left in the bin, the empty button is disabled.
        EXPECT_FALSE(f.find<QPushButton>("emptyRecycleBin")->isEnabled());
    }
}
