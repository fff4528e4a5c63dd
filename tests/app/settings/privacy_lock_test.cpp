// The privacy lock on the real window: when it locks (start, inactivity, sleep), what the curtain
// says, that it stays above dialogs and swallows input, and unlocking through the authenticator.
// Time moves only by hand (a manual scheduler and its clock).
#include "app/frame/sidebar.h"
#include "app/settings/lock_curtain.h"
#include "app/settings/privacy_lock.h"
#include "app/support/test_context.h"
#include "app/ui/modal_dialog.h"
#include "core/model/scheduler.h"
#include "core/platform/owner_auth.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <future>

using Json = kh::Json;
using kh::app::LockCurtain;
using kh::app::PrivacyLock;

namespace {

// Each test opens its own window over a seeded library, and time moves only when the test advances
// the manual clock.
class PrivacyLockTest : public ::testing::Test {
protected:
    // The authenticator is process-wide, so it is cleared here to keep it from leaking into the
    // next test.
    void TearDown() override { kh::platform::setOwnerAuthenticator(nullptr); }

    // Opens the window on a library with these privacy settings (and profile), the clock at 0.
    void open(const Json& privacy, Json profile = {{"displayName", "Sam Lee"}, {"givenName", "Samuel"}}) {
        Json doc = kh::test::namedLibrary();
        doc["profile"] = profile;
        doc["settings"]["privacy"] = privacy;
        kh::test::seedLibrary(doc);
        // Tests set available before open; it is read only here.
        auth->isAvailable = available;
        kh::platform::setOwnerAuthenticator(auth);
        window = std::make_unique<kh::test::RealWindow>();
        // The lock's time runs ahead of the scheduler by stalled, which is how the tests fake a
        // sleep.
        window->frame.setOverlayTimers(clock, [this] { return clock.now() + stalled; });
        window->frame.show();
        ASSERT_TRUE(window->startAndSettle());
        // The lock is started only on the main screen, so the tests require it here.
        ASSERT_EQ(window->frame.screen(), kh::app::Frame::Screen::Main);
        // The availability answer comes back through the command bus.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lock().availabilityKnown(); }, 5000));
    }
    // The frame's lock, which holds the state the tests check: whether it is enabled, whether
    // availability is known, and whether it is verifying.
    PrivacyLock& lock() { return window->frame.privacyLock(); }
    LockCurtain& curtain() { return *window->frame.lockCurtain(); }
    bool curtainUp() { return curtain().isVisible(); }
    // Input somewhere under the curtain.
    void wiggle() { QTest::mouseMove(window->frame.sidebar(), QPoint(20, 40 + ++moves % 20)); }
    // Counts the moves so that consecutive wiggles land on different points: y runs through 40 to
    // 59.
    int moves = 0;

    kh::test::ScopedHome home;
    std::shared_ptr<kh::platform::ScriptedOwnerAuthenticator> auth =
        std::make_shared<kh::platform::ScriptedOwnerAuthenticator>();
    // Whether the scripted authenticator reports owner authentication as available.
    bool available = true;
    // The scheduler that drives the overlay timers and also serves as the clock they read.
    kh::model::ManualScheduler clock;
    qint64 stalled = 0; // time the clock jumped without the scheduler (a sleep)
    std::unique_ptr<kh::test::RealWindow> window;
};

// With "lockOnStart", the curtain comes up as soon as the main screen is shown.
TEST_F(PrivacyLockTest, StartLockGreetsTheOwnerByFirstName) {
    open({{"lockOnStart", true}, {"lockTimeout", "never"}, {"lockOnSleep", false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
    // The first word of the display name "Sam Lee" is used, even though a given name is set.
    EXPECT_EQ(curtain().titleText(), "Welcome back, Sam");
    window->shootBothThemes("lock-start");
}

TEST_F(PrivacyLockTest, TitleFallsBackToGivenNameThenToPrivacyText) {
    // With no display name, the first word of the given name "Ana Maria" is used.
    open({{"lockOnStart", true}}, {{"givenName", "Ana Maria"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
    EXPECT_EQ(curtain().titleText(), "Welcome back, Ana");
    window->store.updateProfile({{"givenName", ""}});
    // Clearing the given name changes the shown title at once, with no relock.
    EXPECT_EQ(curtain().titleText(), "Locked for your privacy");
}

TEST_F(PrivacyLockTest, NoLockWithoutATriggerOrWithoutOwnerAuthentication) {
    open({{"lockOnStart", false}, {"lockTimeout", "never"}, {"lockOnSleep", false}});
    // Four hours pass with every trigger off, and nothing locks.
    clock.advance(4 * 3600 * 1000);
    EXPECT_FALSE(curtainUp());
    EXPECT_FALSE(lock().enabled());
    // Closes the first window before the second one opens on a new seeded library.
    window.reset();

    available = false;
    open({{"lockOnStart", true}, {"lockTimeout", "5m"}, {"lockOnSleep", true}});
    // A two-minute stall, which would pass the one-minute sleep check if the lock were enabled.
    stalled = 120000;
    clock.advance(3600 * 1000);
    EXPECT_FALSE(curtainUp());
    // Every trigger is on, yet the lock stays off when owner authentication is unavailable.
    EXPECT_FALSE(lock().enabled());
}

TEST_F(PrivacyLockTest, InactivityLocksOnlyAfterTheWholeDelayWithoutInput) {
    open({{"lockTimeout", "5m"}});
    ASSERT_TRUE(lock().enabled());
    EXPECT_FALSE(curtainUp());
    // Ten minutes of input a minute apart never locks.
    for (int minute = 0; minute < 10; ++minute) {
        clock.advance(60000);
        wiggle();
    }
    EXPECT_FALSE(curtainUp());
    // 299000 ms after the last input is one second short of 5 minutes; the next 1000 ms reaches
    // 300000 and locks.
    clock.advance(299000);
    EXPECT_FALSE(curtainUp());
    clock.advance(1000);
    EXPECT_TRUE(curtainUp());

    // Changing the delay while unlocked restarts it with the new length.
    auth->answers.push_back(true);
    curtain().unlockButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !curtainUp(); }, 5000));
    // The new delay counts from this change: 3599000 ms stays unlocked, and 3600000 ms locks.
    window->store.updateSettings({{"privacy", {{"lockTimeout", "1h"}}}});
    clock.advance(3599000);
    EXPECT_FALSE(curtainUp());
    clock.advance(1000);
    EXPECT_TRUE(curtainUp());
}

TEST_F(PrivacyLockTest, SleepLocksWhenTheGapBetweenChecksExceedsAMinute) {
    open({{"lockOnSleep", true}});
    ASSERT_TRUE(lock().enabled());
    // Eight steps of 15 s; the test expects a check every 15 s of scheduler time.
    clock.advance(15000 * 8); // two minutes of regular checks
    EXPECT_FALSE(curtainUp());
    stalled += 50000 - 15000; // a 50-second stall: the next check sees 50 s
    clock.advance(15000);
    EXPECT_FALSE(curtainUp());
    // The next check sees 15000 + 46000 = 61000 ms, which passes a minute; one millisecond short
    // of that check, nothing has locked yet.
    stalled += 61000 - 15000; // a 61-second stall locks at the next check
    clock.advance(14999);
    EXPECT_FALSE(curtainUp());
    clock.advance(1);
    EXPECT_TRUE(curtainUp());
}

TEST_F(PrivacyLockTest, UnlockShowsVerifyingThenTheFailureTextThenLetsTheOwnerIn) {
    // An authenticator that answers only when the test says so, to see the verifying state.
    struct Held : kh::platform::OwnerAuthenticator {
        std::promise<bool> answer;
        std::shared_future<bool> future = answer.get_future().share();
        bool available() override { return true; }
        kh::Result<bool> authenticate(const std::string&) override { return future.get(); }
    };
    open({{"lockOnStart", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
    auto held = std::make_shared<Held>();
    // Replaced only after the curtain is up, so the start lock itself does not depend on it.
    kh::platform::setOwnerAuthenticator(held);

    QPushButton* button = curtain().unlockButton();
    button->click();
    // While the answer is pending, the button shows that it is verifying and is disabled.
    EXPECT_EQ(button->text(), "Verifying…");
    EXPECT_FALSE(button->isEnabled());
    window->shootBothThemes("lock-verifying");
    held->answer.set_value(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock().verifying(); }, 5000));
    EXPECT_TRUE(curtainUp());
    EXPECT_TRUE(curtain().errorLabel()->isVisible());
    // A refusal leaves the curtain up, shows the failure text and enables the button again.
    EXPECT_EQ(curtain().errorLabel()->text(), "We couldn't verify it was you. Please try again.");
    EXPECT_TRUE(button->isEnabled());
    window->shootBothThemes("lock-failed");

    // A failure of the check itself reads the same; a success lifts the curtain.
    auth->answers = {kh::fail("no answer"), true};
    // Back to the scripted authenticator, which answers the next two clicks with a failure and
    // then a success.
    kh::platform::setOwnerAuthenticator(auth);
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock().verifying(); }, 5000));
    EXPECT_TRUE(curtainUp());
    EXPECT_EQ(curtain().errorLabel()->text(), "We couldn't verify it was you. Please try again.");
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !curtainUp(); }, 5000));
    // Each authenticate call got the same reason text.
    EXPECT_EQ(auth->reasons, (std::vector<std::string>{"unlock Kinhaven", "unlock Kinhaven"}));
}

// With a password-based authenticator, the curtain shows a focused password field, and the typed
// text reaches the authenticator.
TEST_F(PrivacyLockTest, WithPamThePasswordGoesToTheAuthenticatorAndIsClearedFromTheField) {
    auth->withPassword = true;
    open({{"lockOnStart", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
    QLineEdit* field = curtain().passwordField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(curtain().unlockButton()->text(), "Unlock");
    EXPECT_TRUE(field->hasFocus());
    window->shootBothThemes("lock-password");

    auth->answers = {false, true};
    QTest::keyClicks(field, "wrong one");
    QTest::keyClick(field, Qt::Key_Return);
    // The field is emptied as soon as the password is submitted, before the answer comes back.
    EXPECT_TRUE(field->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock().verifying(); }, 5000));
    EXPECT_TRUE(curtainUp());
    QTest::keyClicks(field, "s3cret pass");
    curtain().unlockButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !curtainUp(); }, 5000));
    // Both submissions reach the authenticator, in order: one sent with Return and one with the
    // button.
    EXPECT_EQ(auth->passwords, (std::vector<std::string>{"wrong one", "s3cret pass"}));
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PrivacyLockTest, CurtainStaysAboveDialogsAndNothingBeneathHearsInput) {
    open({{"lockTimeout", "5m"}});
    ASSERT_TRUE(lock().enabled());
    // The dialog is parented to the frame, the same as the curtain.
    auto* dialog = new kh::app::ModalDialog(&window->frame, QStringLiteral("Some dialog"));
    auto* dialogButton = new QPushButton(QStringLiteral("Press"));
    int pressed = 0;
    QObject::connect(dialogButton, &QPushButton::clicked, [&] { ++pressed; });
    dialog->footer()->addWidget(dialogButton);
    dialog->open();
    // The full 5-minute delay passes with no input, so the lock comes down over the open dialog.
    clock.advance(300000);
    ASSERT_TRUE(curtainUp());
    // A point at the centre of the frame hits the curtain or one of its children.
    QWidget* hit = window->frame.childAt(window->frame.rect().center());
    EXPECT_TRUE(hit == &curtain() || curtain().isAncestorOf(hit));
    EXPECT_TRUE(curtain().geometry().contains(dialog->geometry()));

    // A dialog opened while locked goes beneath the curtain too.
    auto* later = new kh::app::ModalDialog(&window->frame, QStringLiteral("Later dialog"));
    later->open();
    // Finds the last visible child of the frame, which in Qt's child list is the topmost one.
    QWidget* top = nullptr;
    for (QObject* child : window->frame.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible())
            top = w;
    EXPECT_EQ(top, &curtain());

    QTest::mouseClick(dialogButton, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Neither the click nor Escape reaches the dialog beneath the curtain, and the dialog stays
    // open.
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialog->isVisible());
    window->shootBothThemes("lock-over-dialog");
}

// Leaving the main screen drops the lock; showing it again starts afresh, start lock included.
TEST_F(PrivacyLockTest, ShowingTheMainScreenAgainStartsAfresh) {
    // Ending and beginning the lock again, with "lockOnStart" set, brings the start lock back.
    open({{"lockOnStart", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
    auto& lock = window->frame.privacyLock();
    lock.end();
    EXPECT_FALSE(curtainUp());
    lock.begin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return curtainUp(); }, 5000));
}

} // namespace
