// The first-run wizard in the real window over a temporary home.
#include "app/ui/card.h"

#include "app/frame/onboarding_screen.h"
#include "app/support/test_context.h"
#include "app/ui/date_picker.h"
#include "app/ui/toggle_row.h"
#include "core/platform/owner_auth.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Frame;
using kh::app::OnboardingScreen;
namespace fs = std::filesystem;

namespace {

OnboardingScreen* wizard(Frame& frame) {
    return frame.findChild<OnboardingScreen*>();
}

// Saves every step as a PNG when KH_SCREENSHOT_DIR is set, for looking at it by eye.
void shoot(QWidget& widget, const QString& name) {
    // qgetenv gives an empty array when the variable is unset, so in normal runs no image is
    // written.
    const QByteArray dir = qgetenv("KH_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

// Default libraries are created here, in a folder named after the library.
fs::path documents() {
    return fs::path(std::getenv("HOME")) / "Documents";
}

} // namespace

// The suggested library name comes from the trimmed given name ("  Sam " gives "Sam Kinhaven
// Profile"). A typed name is trimmed too ("  Family Archive " gives "Family Archive"). With an
// empty given name the suggestion is "My Kinhaven Profile".
TEST(Onboarding, StepsKeepTheirEntriesAndNameTheLibrary) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Onboarding);
    OnboardingScreen* w = wizard(window.frame);
    // The window is shown because isVisible is false for any widget whose window has never been
    // shown.
    window.frame.show();
    shoot(window.frame, "onboarding-0");
    EXPECT_FALSE(w->backButton()->isVisible());
    EXPECT_EQ(w->nextButton()->text(), "Get started");

    w->nextButton()->click();
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(w->nextButton()->text(), "Continue");
    w->field("givenName")->setText("  Sam ");
    w->findChild<QPushButton*>("addBirthName")->click();
    shoot(window.frame, "onboarding-1");
    w->backButton()->click();
    EXPECT_EQ(w->step(), 0);
    w->nextButton()->click();
    // The field keeps its raw spaces; they are trimmed only when the name is derived from it.
    EXPECT_EQ(w->field("givenName")->text(), "  Sam "); // the entries stay

    w->nextButton()->click();
    EXPECT_EQ(w->step(), 2);
    shoot(window.frame, "onboarding-2");
    EXPECT_EQ(w->libraryNameEdit()->placeholderText(), "Sam Kinhaven Profile");
    EXPECT_EQ(w->libraryNameForCreation(), "Sam Kinhaven Profile");
    w->libraryNameEdit()->setText("  Family Archive ");
    EXPECT_EQ(w->libraryNameForCreation(), "Family Archive");
    // Linked files: no name field, the default name.
    QTest::mouseClick(w->storageCard("linked"), Qt::LeftButton);
    EXPECT_FALSE(w->libraryNameField()->isVisible());
    // Choosing linked storage hides the name field, and the name typed earlier is no longer used.
    EXPECT_EQ(w->libraryNameForCreation(), "Sam Kinhaven Profile");
    w->field("givenName")->clear();
    EXPECT_EQ(w->libraryNameForCreation(), "My Kinhaven Profile");
}

// The whole wizard works from the keyboard: Return presses the focused button, the birth-name link
// hands the focus to the field it reveals, and Tab reaches both storage cards.
TEST(Onboarding, TheKeyboardAloneGoesThroughTheSteps) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    OnboardingScreen* w = wizard(window.frame);
    window.frame.show();
    // Key clicks and focusWidget only behave as they do for a user when the window is active, so
    // the test waits for that first.
    QApplication::setActiveWindow(&window.frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.frame));

    w->nextButton()->setFocus();
    QTest::keyClick(w->nextButton(), Qt::Key_Return);
    // Waiting rather than checking at once lets the step change finish even if it happens later in
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->step() == 1; }, 1000));

    auto* link = w->findChild<QPushButton*>("addBirthName");
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(window.frame.focusWidget(), w->field("birthGivenName"));

    w->nextButton()->setFocus();
    // Enter is the keypad key, so both Return and Enter press the focused button.
    QTest::keyClick(w->nextButton(), Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->step() == 2; }, 1000));
    // Tab from the name field visits both cards; Space on the linked one chooses it.
    QSet<QWidget*> visited;
    w->libraryNameEdit()->setFocus();
    // The loop is capped at twelve presses, so if the focus chain never reaches the linked card
    // the loop ends and the expectation below fails instead.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(window.frame.focusWidget(), Qt::Key_Tab);
        visited.insert(window.frame.focusWidget());
        if (window.frame.focusWidget() == w->storageCard("linked"))
            break;
    }
    EXPECT_TRUE(visited.contains(w->storageCard("linked")));
    QTest::keyClick(w->storageCard("linked"), Qt::Key_Space);
    // isVisibleTo checks visibility relative to the wizard rather than to the whole window.
    EXPECT_FALSE(w->libraryNameField()->isVisibleTo(w));
    QTest::keyClick(window.frame.focusWidget(), Qt::Key_Backtab);
    // Backtab from the linked card landing on the managed card shows that the two cards sit next
    // to each other in the tab order.
    EXPECT_EQ(window.frame.focusWidget(), w->storageCard("managed"));
}

TEST(Onboarding, PrivacyWithoutOwnerAuthenticationExplainsWhy) {
    kh::test::ScopedHome home;
    // The scripted authenticator is installed before the window starts, and the last line clears
    // it again.
    auto unavailable = std::make_shared<kh::platform::ScriptedOwnerAuthenticator>();
    unavailable->isAvailable = false;
    kh::platform::setOwnerAuthenticator(unavailable);
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    OnboardingScreen* w = wizard(window.frame);
    window.frame.show();
    w->goTo(3);
    // goTo skips the earlier steps; settling lets the privacy page finish updating before its
    // widgets are checked.
    window.settle();
    shoot(window.frame, "onboarding-3");
    // Without owner authentication the rows give way to the explanation.
    EXPECT_FALSE(w->authAvailable());
    EXPECT_TRUE(w->findChild<QLabel*>("privacyUnavailable")->isVisible());
    EXPECT_FALSE(w->privacyRows().first()->isVisible());
    // Without owner authentication every lock option is off and the timeout is "never".
    EXPECT_EQ(w->privacy(), (Json{{"requireAuth", false},
                                  {"lockOnStart", false},
                                  {"lockTimeout", "never"},
                                  {"lockOnSleep", false}}));
    w->goTo(4);
    shoot(window.frame, "onboarding-4");
    EXPECT_EQ(w->nextButton()->text(), "Open my library");
    kh::platform::setOwnerAuthenticator(nullptr);
}

TEST(Onboarding, APhotoIsCopiedAtOnceIntoTheDefaultLibrary) {
    kh::test::ScopedHome home;
    kh::test::TempDir outside;
    // A 30 by 30 solid blue image is saved as a PNG outside the home, so the copy has to be made
    // into the library.
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString png = QString::fromStdString((outside / "me.png").string());
    ASSERT_TRUE(blue.save(png));
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    OnboardingScreen* w = wizard(window.frame);
    w->goTo(1);
    window.services.openAnswers.enqueue({QString::fromStdString((outside / "notes.txt").string())});
    // The text file is not a picture, so the wizard takes no photo, and the wait below can only
    // succeed for the PNG.
    w->photoButton()->click(); // not a picture: ignored
    window.services.openAnswers.enqueue({png});
    w->photoButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->photo().is_null(); }, 3000));
    const fs::path copy = w->photo()["path"].get<std::string>();
    // With no library name entered, the copy goes into the Photos folder of the default "My
    // Kinhaven Profile" library, before the wizard is finished.
    EXPECT_EQ(copy.parent_path(), documents() / "My Kinhaven Profile" / "Photos");
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(w->photoButton()->text(), "Change photo");
}

TEST(Onboarding, CompletingWithAnExistingLibraryOnlyWritesProfileAndSettings) {
    kh::test::ScopedHome home;
    {
        auto table = kh::library::makeCommandTable();
        ASSERT_TRUE(table->call("base_dir", Json::object()).ok());
        // The library already exists but is not marked onboarded, so start-up shows the wizard
        // over an "ok" library.
        ASSERT_TRUE(table->call("save_data", {{"json", R"({"settings":{"onboarded":false}})"}}).ok());
    }
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.store.libraryState(), "ok");
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Onboarding);
    OnboardingScreen* w = wizard(window.frame);
    w->goTo(1);
    w->field("givenName")->setText(" Ann ");
    w->field("familyName")->setText("Jones");
    w->birthDatePicker()->yearEdit()->setText("1990");
    w->field("currentCountry")->setText("Canada");
    w->goTo(4);
    w->nextButton()->click();

    // The check comes straight after the click with no wait, because here no library has to be
    // created first.
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Main);
    EXPECT_EQ(window.frame.route(), "dashboard");
    const Json& doc = window.store.document();
    // The given name is trimmed and joined with the family name; a year alone is kept as the birth
    // date.
    EXPECT_EQ(doc["profile"]["displayName"], "Ann Jones");
    EXPECT_EQ(doc["profile"]["birthDate"], "1990");
    EXPECT_EQ(doc["settings"]["onboarded"], true);
    EXPECT_EQ(doc["settings"]["storageMode"], "managed");
    EXPECT_EQ(doc["settings"]["privacy"]["lockTimeout"], "never");
    ASSERT_TRUE(window.store.flushAndWait(3000));
    // No second library next to the first.
    int libraries = 0;
    // is_directory gives a bool, which adds 0 or 1 to the count.
    for (const auto& entry : fs::directory_iterator(documents()))
        libraries += entry.is_directory();
    EXPECT_EQ(libraries, 1);
    const std::string saved = kh::test::readFile(documents() / "My Kinhaven Profile" / "library.db");
    // The search text, with a space after the colon, matches how the saved file is written.
    EXPECT_NE(saved.find("\"onboarded\": true"), std::string::npos);
}

TEST(Onboarding, ImportingSomethingThatIsNotALibraryShowsTheFailureUnderTheLink) {
    kh::test::ScopedHome home;
    kh::test::TempDir outside;
    kh::test::writeFile(outside / "not-a-library.zip", "this is not a zip");
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    OnboardingScreen* w = wizard(window.frame);
    // An empty answer acts as a cancelled dialog: no import starts and no error is shown.
    window.services.openAnswers.enqueue({});
    w->importButton()->click(); // cancelled: nothing
    EXPECT_EQ(w->importError(), "");
    window.services.openAnswers.enqueue({QString::fromStdString((outside / "not-a-library.zip").string())});
    w->importButton()->click();
    EXPECT_EQ(w->importButton()->text(), "Importing…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->importError().isEmpty(); }, 3000));
    EXPECT_EQ(w->importButton()->text(), "Import a library + profile");
    EXPECT_EQ(window.frame.screen(), Frame::Screen::Onboarding);
    // asked records each dialog request; the import dialog offers only zip files.
    EXPECT_EQ(window.services.asked.last().filters.first().extensions, QStringList{"zip"});
}

TEST(Onboarding, AFirstRunCreatesTheNamedLibraryAndOpensTheDashboard) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    // "none" means no library exists yet, so finishing the wizard has to create one.
    ASSERT_EQ(window.store.libraryState(), "none");
    OnboardingScreen* w = wizard(window.frame);
    ASSERT_NE(w, nullptr);
    w->goTo(1);
    w->field("givenName")->setText("Sam");
    w->field("familyName")->setText("Rivera");
    w->goTo(2);
    w->libraryNameEdit()->setText("Sam's Family");
    w->goTo(4);
    w->nextButton()->click();

    // The wait here is longer than the other waits (5000 ms) because finishing creates the library
    // before the main window appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frame.screen() == Frame::Screen::Main; }, 5000));
    EXPECT_EQ(window.store.libraryState(), "ok");
    EXPECT_EQ(window.frame.route(), "dashboard");
    ASSERT_TRUE(window.store.flushAndWait(3000));
    const fs::path library = documents() / "Sam's Family";
    // Library.hearth is the marker whose absence the missing-library test uses to stand for an
    // unplugged drive.
    EXPECT_TRUE(fs::exists(library / "Library.hearth"));
    const std::string saved = kh::test::readFile(library / "library.db");
    EXPECT_NE(saved.find("\"displayName\": \"Sam Rivera\""), std::string::npos);
    EXPECT_NE(saved.find("\"onboarded\": true"), std::string::npos);
}
