// The GEDCOM import as the user meets it, on a real store: the file dialog, the chooser's ranking,
// search and keyboard, the apply in one change, "Undo import", the messages for files with nothing
// to import, and cancelling while the file is still being read.

#include "app/support/layout_audit.h"
#include "app/support/test_context.h"
#include "app/tree/gedcom_chooser.h"
#include "app/tree/gedcom_import.h"
#include "app/tree/gedcom_progress.h"
#include "app/ui/notices.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::CandidateListModel;
using kh::app::GedcomChooser;
using kh::app::GedcomImport;
namespace fs = std::filesystem;

namespace {

// Tests that read a file from this folder skip themselves when the file is absent, as the first
// test does, rather than fail.
const fs::path kFixtures = fs::path(KH_FIXTURES_DIR) / "gedcom";

// Builds one level-0 individual record with its NAME line, then appends extra verbatim, so every
// extra line must end in a newline. For example, indi("@A@", "Anna /Berg/") gives "0 @A@ INDI\n1
// NAME Anna /Berg/\n", which the chooser lists as "Anna Berg".
std::string indi(const std::string& tag, const std::string& name, const std::string& extra = {}) {
    return "0 " + tag + " INDI\n1 NAME " + name + "\n" + extra;
}

// Members are destroyed in reverse order, so import, which is built on window's context with
// window's frame as parent, goes before window. The temp folder and home go last. notices collects
// the text of every notice the import emits.
struct ImportFixture : ::testing::Test {
    kh::test::ScopedHome home;
    kh::test::TempDir files;
    std::unique_ptr<kh::test::RealWindow> window;
    std::unique_ptr<GedcomImport> import;
    QStringList notices;

    // Must run first in each test: it seeds the store before the window is built, so the window
    // starts on that document, and it is the only place import is created. The ASSERT inside
    // returns from this helper only, not from the test.
    void openLibrary(const Json& doc) {
        kh::test::seedLibrary(doc);
        window = std::make_unique<kh::test::RealWindow>();
        window->frame.resize(1024, 700);
        window->frame.show();
        ASSERT_TRUE(window->startAndSettle());
        import = std::make_unique<GedcomImport>(window->context, &window->frame);
        QObject::connect(import.get(), &GedcomImport::notice,
                         [this](const QString& text) { notices << text; });
    }
    // Wraps the records in a UTF-8 header and the trailer; records must end in a newline for the
    // trailer to start its own line.
    QString writeGedcom(const std::string& name, const std::string& records) {
        const fs::path path = files / name;
        kh::test::writeFile(path, "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n");
        return QString::fromStdString(path.string());
    }
    // Polls up to 10 s for the chooser to open. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value. On timeout it returns nullptr, so each caller follows with
    // ASSERT_NE.
    GedcomChooser* waitForChooser() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return import->chooser() != nullptr; }, 10000));
        return import->chooser();
    }
    // Allows 20 s because the large files in these tests are read on the thread pool.
    bool waitUntilIdle() {
        return QTest::qWaitFor([&] { return !import->busy(); }, 20000);
    }
    kh::app::StoreAdapter& store() { return window->store; }
    // What an undone import must give back: everything but the activity log and the tree
    // settings (the import's settings change stays, as its profile update does).
    Json libraryContent() {
        Json doc = store().document();
        doc.erase("activity");
        doc.erase("settings");
        return doc;
    }
    // Reads NameRole row by row, so the result follows the model's current ranking and search
    // filter, not file order.
    QStringList listedNames(GedcomChooser* chooser) {
        QStringList names;
        for (int row = 0; row < chooser->model()->rowCount(); ++row)
            names << chooser->model()->index(row).data(CandidateListModel::NameRole).toString();
        return names;
    }
};

} // namespace

// The library already holds one person, Rosa, so the chooser shows the caution box. The expected
// 52 people are the kept one plus the 51 imported.
TEST_F(ImportFixture, ARealFileImportsInOneChangeBesideExistingPeopleAndUndoRestoresTheLibrary) {
    const fs::path fixture = kFixtures / "gramps512-export-adoptions-utf8.ged";
    if (!fs::exists(fixture))
        GTEST_SKIP() << "No GEDCOM fixtures at " << kFixtures;
    Json doc = kh::test::namedLibrary();
    doc["people"] = Json::array({{{"id", "per_kept"}, {"givenName", "Rosa"}, {"group", "birth"}}});
    openLibrary(doc);
    const Json before = libraryContent();
    const Json profileBefore = store().profile();

    // The fake open dialog answers from this queue, so the answer is queued before start() asks.
    // asked records each request, which lets the test check there was exactly one, with one GEDCOM
    // filter.
    window->services.openAnswers.enqueue({QString::fromStdString(fixture.string())});
    import->start();
    ASSERT_EQ(window->services.asked.size(), 1);
    const auto& filters = window->services.asked.front().filters;
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.front().name, u"GEDCOM");
    EXPECT_EQ(filters.front().extensions, (QStringList{"ged", "gedcom"}));

    GedcomChooser* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->findChild<kh::app::NoticeBar*>() != nullptr)
        << "caution box with people in the tree";
    // Dereferences the bar found above and relies on that check passing.
    EXPECT_TRUE(chooser->findChild<kh::app::NoticeBar*>()->text().startsWith(
        u"Heads up: you already have 1 person in your tree."));
    EXPECT_FALSE(chooser->profileBox()->isChecked()) << "the profile already has a name";
    window->shoot(QStringLiteral("gedcom-chooser-fixture"));
    // The chosen record stands for the user and is not added as a new person.
    chooser->choose("@I0019@");

    // The spies are created just before the click, so they count only what the import itself
    // causes.
    QSignalSpy changes(&store(), &kh::app::StoreAdapter::changed);
    QSignalSpy undoState(import.get(), &GedcomImport::undoAvailableChanged);
    chooser->importButton()->click();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(changes.count(), 1) << "the whole import is one batch";
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.back(), QStringLiteral("Imported 51 people. Birth and adoptive sides were set from the "
                                             "file \u2014 open any card to fine-tune."));
    EXPECT_EQ(store().count(kh::model::Collection::People), 52);
    EXPECT_GT(store().count(kh::model::Collection::Relationships), 40);
    // The profile box was left unticked (checked above), so the profile must be unchanged.
    EXPECT_EQ(store().profile(), profileBefore) << "the box was not ticked";
    EXPECT_TRUE(store().settingFlag("treeOnboarded", false));
    ASSERT_TRUE(import->canUndo());
    // Exactly one emission, carrying true, once the import has finished.
    ASSERT_EQ(undoState.count(), 1);
    EXPECT_TRUE(undoState.back().front().toBool());

    import->undo();
    EXPECT_EQ(notices.back(), QStringLiteral("Import undone \u2014 those people were removed."));
    EXPECT_FALSE(import->canUndo());
    // Everything but the activity and settings is back to the state before the import, and the
    // kept person is still first.
    EXPECT_EQ(libraryContent(), before);
    EXPECT_EQ(store().list(kh::model::Collection::People).front()["id"], "per_kept");
}

TEST_F(ImportFixture, TheChooserRanksByNameAndAdoptionSearchesWithoutLosingTheChoiceAndListsAtMost200) {
    Json doc = kh::test::namedLibrary();
    doc["profile"] = {
        {"displayName", "Anna Berg"}, {"givenName", "Anna"}, {"middleName", "Maria"}, {"familyName", "Berg"}};
    openLibrary(doc);
    // @F@ is linked to @FAM1@ with an adopted pedigree and matches none of the profile's words.
    // The 250 filler people give the chooser more records than it may list.
    std::string records = indi("@F@", "Zed /Nobody/", "1 FAMC @FAM1@\n2 PEDI adopted\n");
    for (int i = 0; i < 250; ++i)
        records += indi("@P" + std::to_string(i) + "@", "Person" + std::to_string(i) + " /Other/",
                        "1 BIRT\n2 DATE ABT 19" + std::to_string(10 + i % 80) + "\n");
    // 253 individuals in all. @B@ matches all three profile words and also has an exact birth
    // date.
    records += indi("@A@", "Anna /Berg/") + indi("@B@", "Anna Maria /Berg/", "1 BIRT\n2 DATE 3 MAR 1961\n");
    records += "0 @FAM1@ FAM\n1 CHIL @F@\n";
    import->startWithFile(writeGedcom("many.ged", records));
    GedcomChooser* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->findChild<kh::app::NoticeBar*>(), nullptr) << "no caution box for an empty tree";
    window->shoot(QStringLiteral("gedcom-chooser-empty-tree"));

    CandidateListModel* model = chooser->model();
    // 253 records are more than kMaxListed, so the list is cut to the cap.
    EXPECT_EQ(model->rowCount(), CandidateListModel::kMaxListed);
    const QStringList top = listedNames(chooser).mid(0, 4);
    // 3 of 3 words and the bonus, 2 of 3, an adoptee with no matching word, then names in order.
    EXPECT_EQ(top, (QStringList{"Anna Maria Berg", "Anna Berg", "Zed Nobody", "Person0 Other"}));
    // The top-ranked record starts as the chosen one.
    EXPECT_EQ(chooser->chosenTag(), "@B@") << "the best guess starts chosen";
    // The accessible text joins the name with the birth year or, for an adoptee, the "Adopted"
    // flag.
    EXPECT_EQ(model->index(0).data(Qt::AccessibleTextRole).toString(), u"Anna Maria Berg, b. 1961");
    EXPECT_EQ(model->index(2).data(Qt::AccessibleTextRole).toString(), u"Zed Nobody, Adopted");
    EXPECT_TRUE(model->index(0).data(CandidateListModel::ChosenRole).toBool());

    // The search is expected to ignore case and the surrounding spaces, so only the two Berg
    // records remain.
    QTest::keyClicks(chooser->searchField(), QStringLiteral("  BERG "));
    EXPECT_EQ(listedNames(chooser), (QStringList{"Anna Maria Berg", "Anna Berg"}));
    chooser->searchField()->setText(QStringLiteral("person2"));
    EXPECT_EQ(model->rowCount(), 61); // Person2, Person20-29 and Person200-249
    // @B@ is filtered out of the list, yet it stays chosen and Import stays enabled.
    EXPECT_EQ(chooser->chosenTag(), "@B@") << "filtering does not change the choice";
    EXPECT_TRUE(chooser->importButton()->isEnabled());
    chooser->searchField()->setText(QStringLiteral("nobody at all"));
    EXPECT_EQ(model->rowCount(), 0);

    // Keyboard: down from the search into the list, down again, Enter imports that person.
    chooser->searchField()->clear();
    // Clearing the search restores the full ranking, with @B@ on row 0 and @A@ on row 1. Down
    // moves focus into the list, and the second Down lands on @A@.
    QTest::keyClick(chooser->searchField(), Qt::Key_Down);
    EXPECT_TRUE(chooser->list()->hasFocus());
    QTest::keyClick(chooser->list(), Qt::Key_Down);
    EXPECT_EQ(chooser->chosenTag(), "@A@");
    // Return imports. 252 = 253 records minus @A@, who becomes the user.
    QTest::keyClick(chooser->list(), Qt::Key_Return);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(store().count(kh::model::Collection::People), 252);
    const Json people = store().list(kh::model::Collection::People);
    // @B@ is still imported as Anna Maria Berg, so the empty middle name is what singles out a
    // stray copy of @A@.
    EXPECT_TRUE(std::none_of(people.begin(), people.end(), [](const Json& p) {
        return p.value("givenName", "") == "Anna" && p.value("familyName", "") == "Berg" &&
               p.value("middleName", "").empty();
    })) << "the chosen person is the user, not a new person";
}

// The profile is empty and the library has no people. Each case must end with one notice, the
// people unchanged and no undo offered.
TEST_F(ImportFixture, FilesWithNothingToImportSayWhyAndChangeNothing) {
    openLibrary({{"profile", Json::object()}, {"settings", {{"onboarded", true}}}});
    struct Case {
        const char* what;
        QString path;
        const char* tag; // the person picked in the chooser, if it opens
        QString notice;
    };
    // The FAM-only file and the two unreadable paths never open the chooser. The single-person
    // file opens it, and once its one record is taken as the user nothing is left. The read-error
    // notice goes on with a reason after the parenthesis, so only its start is compared.
    const Case cases[] = {
        {"no individuals", writeGedcom("empty.ged", "0 @F1@ FAM\n1 MARR\n"), nullptr,
         QStringLiteral("No people were found in that GEDCOM file.")},
        {"only the chosen person", writeGedcom("alone.ged", indi("@I1@", "Mia /Stone/", "1 SEX F\n")), "@I1@",
         QStringLiteral("That person had no relatives to import.")},
        {"missing file", QString::fromStdString((files / "gone.ged").string()), nullptr,
         QStringLiteral("Could not read that file (")},
        {"a folder", QString::fromStdString(files.path().string()), nullptr,
         QStringLiteral("Could not read that file (")},
    };
    // The spy and the notice list are renewed for each case, so counts never carry over from the
    // one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        const Json peopleBefore = store().list(kh::model::Collection::People);
        QSignalSpy finished(import.get(), &GedcomImport::finished);
        import->startWithFile(c.path);
        if (c.tag) {
            GedcomChooser* chooser = waitForChooser();
            ASSERT_NE(chooser, nullptr);
            // Only the tagged case reaches this check, so it runs while the profile is still
            // unnamed.
            EXPECT_TRUE(chooser->profileBox()->isChecked()) << "an unnamed profile starts ticked";
            chooser->choose(c.tag);
            chooser->importButton()->click();
        }
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(import->chooser(), nullptr);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.front().startsWith(c.notice)) << notices.front().toStdString();
        EXPECT_EQ(store().list(kh::model::Collection::People), peopleBefore);
        EXPECT_FALSE(import->canUndo());
    }
    // The profile update asked for in the chooser is made even with no relatives to import.
    EXPECT_EQ(store().profile().value("displayName", ""), "Mia Stone");
    // The record's SEX F is stored on the profile as "female".
    EXPECT_EQ(store().profile().value("sex", ""), "female");
}

TEST_F(ImportFixture, CancellingWhileReadingOrChoosingAppliesNothing) {
    openLibrary(kh::test::namedLibrary());
    const Json before = libraryContent();
    std::string records;
    // 40,000 records make reading long enough for the progress view to be seen and cancelled
    // mid-read.
    for (int i = 0; i < 40000; ++i)
        records += indi("@I" + std::to_string(i) + "@", "Given" + std::to_string(i) + " /Family/",
                        "1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Somewhere\n1 FAMS @F" +
                            std::to_string(i / 2) + "@\n");
    const QString big = writeGedcom("big.ged", records);

    import->setProgressDelay(0);
    QSignalSpy finished(import.get(), &GedcomImport::finished);
    import->startWithFile(big);
    // The progress view was set to show with no delay, so this waits only for reading to begin. A
    // stage label must already be set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return import->progress() && import->progress()->isVisible(); }, 5000));
    EXPECT_FALSE(import->progress()->stage().isEmpty());
    for (const char* theme : {"light", "dark"}) {
        window->theme.setSetting(QString::fromLatin1(theme));
        kh::test::settleLayout(window->frame);
        EXPECT_TRUE(kh::test::layoutIsClean(window->frame)) << theme;
        window->shoot(QStringLiteral("gedcom-progress-%1").arg(theme));
    }
    // Escape cancels at once: finished is emitted and the import is idle before the reader ends.
    QTest::keyClick(import->progress(), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(import->busy());
    // The reader runs to its end on the pool; its result must be dropped, not shown.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    // Gives any queued delivery from the finished reader a chance to run; a stale result would
    // open a chooser here.
    QTest::qWait(50);
    EXPECT_EQ(import->chooser(), nullptr);

    // Escape in the chooser is "Cancel".
    import->startWithFile(big);
    // The same file is read again, this time to the chooser.
    GedcomChooser* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    // Escape in the search field cancels too. No notice is shown for either cancel, and the
    // library is unchanged.
    QTest::keyClick(chooser->searchField(), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(import->busy());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(libraryContent(), before);
}

TEST_F(ImportFixture, TheChooserAndTheProgressStateFitTheWindowInBothThemes) {
    Json doc = kh::test::namedLibrary();
    doc["people"] = Json::array({{{"id", "per_a"}, {"givenName", "Rosa"}, {"group", "birth"}},
                                 {{"id", "per_b"}, {"givenName", "Tom"}, {"group", "birth"}}});
    // Two people in the tree make the chooser show its caution box.
    openLibrary(doc);
    std::string records;
    // Long names test text fitting. Every third record (i % 3 == 0) is an adoptee. The others get
    // a birth year from 1941 up.
    for (int i = 0; i < 30; ++i)
        records += indi("@I" + std::to_string(i) + "@",
                        "Margarethe Wilhelmina" + std::to_string(i) + " /Oosterhuis-Vandenberg/",
                        i % 3 ? "1 BIRT\n2 DATE 19" + std::to_string(40 + i) + "\n"
                              : "1 FAMC @F1@\n2 PEDI adopted\n");
    import->startWithFile(writeGedcom("look.ged", records));
    GedcomChooser* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    // 2 themes × 2 window sizes give four layout checks and four screenshots.
    for (const char* theme : {"light", "dark"}) {
        window->theme.setSetting(QString::fromLatin1(theme));
        for (const QSize size : {QSize(1024, 700), QSize(1480, 940)}) {
            window->frame.resize(size);
            kh::test::settleLayout(window->frame);
            SCOPED_TRACE(std::string(theme) + " " + std::to_string(size.width()));
            EXPECT_TRUE(kh::test::layoutIsClean(window->frame));
            window->shoot(QStringLiteral("gedcom-chooser-%1-%2").arg(theme).arg(size.width()));
        }
    }
    // Cancelling and waiting for idle leaves nothing running when the fixture is torn down.
    chooser->cancelButton()->click();
    ASSERT_TRUE(waitUntilIdle());
}
