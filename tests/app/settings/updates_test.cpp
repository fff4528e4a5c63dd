// The Software updates card and the update prompt over a scripted updater: their states, texts
// and buttons through check, download, install and failure.
#include "app/settings/update_flow.h"
#include "app/settings/update_prompt.h"
#include "app/settings/updates_card.h"
#include "app/support/test_context.h"
#include "app/ui/modal_dialog.h"
#include "core/model/scheduler.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using kh::app::DownloadEvent;
using kh::app::UpdatePrompt;
using kh::app::UpdatesCard;
using Kind = kh::app::DownloadEvent::Kind;

namespace {

// Worked cases: 5242880 of 10485760 bytes is 5.0 of 10.0 MB, giving 50. With a total of 0, only
// the downloaded amount is shown and the percent is 40. 1.5 MB of 1.0 MB is capped at 100. 104857
// bytes is 0.09999 MB: the text rounds it to 0.1, but the percent is 9, not 10.
TEST(UpdateFlow, MegabyteTextAndBar) {
    struct Case {
        qint64 downloaded, total;
        const char* text;
        int percent;
    };
    for (const Case& c : {Case{5242880, 10485760, "5.0 / 10.0 MB", 50}, Case{0, 10485760, "0.0 / 10.0 MB", 0},
                          Case{3145728, 0, "3.0 MB", 40}, Case{1572864, 1048576, "1.5 / 1.0 MB", 100},
                          Case{104857, 1048576, "0.1 / 1.0 MB", 9}}) {
        EXPECT_EQ(kh::app::megabyteText(c.downloaded, c.total), c.text);
        EXPECT_EQ(kh::app::progressPercent(c.downloaded, c.total), c.percent) << c.text;
    }
}

// The card is built on a test context whose fake updater is scripted by each test. Members
// initialise in declaration order, so `ctx` must stay above `card` and `updater`.
struct CardTest : ::testing::Test {
    kh::test::ScopedHome home;
    kh::test::TestContext ctx;
    UpdatesCard card{ctx.context};
    kh::test::FakeUpdater& updater = ctx.services.fakeUpdater;

    QString status() {
        // Returns an empty string while the status label is hidden, so stale hidden text never
        // counts as shown.
        return card.statusLabel()->isVisibleTo(&card) ? card.statusLabel()->text() : QString();
    }
    // Saves the card in both themes when KH_SCREENSHOT_DIR is set, for looking at it by eye.
    void shoot(const QString& name) {
        // Without the environment variable, nothing is written, so normal runs save no images.
        const QByteArray dir = qgetenv("KH_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        for (const char* look : {"light", "dark"}) {
            ctx.theme.setSetting(QString::fromLatin1(look));
            // `heightForWidth` returns -1 for a widget without height-for-width layout, so the
            // size hint's height is used in that case.
            const int height = card.heightForWidth(620);
            card.resize(620, height > 0 ? height : card.sizeHint().height());
            card.grab().save(
                QStringLiteral("%1/updates-card-%2-%3.png").arg(QString::fromLocal8Bit(dir), name, look));
        }
        // Switches back to light so the next assertions run under the usual theme.
        ctx.theme.setSetting(QStringLiteral("light"));
    }
};

TEST_F(CardTest, CheckingShowsEachAnswer) {
    shoot("idle");
    // `holdChecks` keeps the check pending, so the busy button can be seen before `answerCheck`
    // releases it.
    updater.holdChecks = true;
    card.checkButton()->click();
    shoot("checking");
    EXPECT_EQ(card.checkButton()->text(), "Checking…");
    EXPECT_FALSE(card.checkButton()->isEnabled());
    // No answer is queued; the test expects this held check to come back as up to date.
    updater.answerCheck();
    EXPECT_EQ(card.state(), UpdatesCard::State::UpToDate);
    EXPECT_EQ(status(), "✓ You're up to date.");
    shoot("uptodate");
    EXPECT_TRUE(card.checkButton()->isEnabled());

    updater.holdChecks = false;
    // A failed check is shown with the "Couldn't check for updates: " prefix followed by the
    // failure's own text.
    updater.checkAnswers.enqueue(kh::fail("The update server did not answer."));
    card.checkButton()->click();
    EXPECT_EQ(status(), "Couldn't check for updates: The update server did not answer.");
    shoot("error");

    // An update answer: the status line is cleared and the availability label takes its place.
    updater.checkAnswers.enqueue(std::optional(kh::test::sampleUpdate("0.5.10", "Faster.\nSafer.")));
    card.checkButton()->click();
    ASSERT_EQ(card.state(), UpdatesCard::State::Available);
    EXPECT_TRUE(card.availableLabel()->isVisibleTo(&card));
    EXPECT_EQ(card.availableLabel()->text(), "Version 0.5.10 is available");
    EXPECT_EQ(status(), "");
    shoot("available");
    // "Later" returns the card to Idle and restores the check button.
    card.laterButton()->click();
    EXPECT_EQ(card.state(), UpdatesCard::State::Idle);
    EXPECT_FALSE(card.availableLabel()->isVisibleTo(&card));
    EXPECT_TRUE(card.checkButton()->isEnabled());
    EXPECT_EQ(card.checkButton()->text(), "Check for updates");
}

TEST_F(CardTest, DownloadProgressInstallAndRelaunch) {
    updater.checkAnswers.enqueue(std::optional(kh::test::sampleUpdate()));
    card.checkButton()->click();
    card.installButton()->click();
    // While installing, the check button stays disabled so a new check cannot start.
    EXPECT_FALSE(card.checkButton()->isEnabled());
    // Started carries the announced total, 10485760 bytes (10.0 MB), and 0 bytes downloaded.
    updater.send({Kind::Started, 10485760, 0});
    EXPECT_EQ(status(), "Downloading update… 0.0 / 10.0 MB");
    // Progress events add up: 2097152 + 3145728 = 5242880 bytes, which is 5.0 MB and 50%.
    updater.send({Kind::Progress, std::nullopt, 2097152});
    updater.send({Kind::Progress, std::nullopt, 3145728});
    EXPECT_EQ(status(), "Downloading update… 5.0 / 10.0 MB");
    EXPECT_EQ(card.progressBar()->value(), 50);
    EXPECT_TRUE(card.progressBar()->isVisibleTo(&card));
    shoot("downloading");
    // Finished moves the card to installing and hides the bar. The relaunch only happens once
    // `finish` reports success.
    updater.send({Kind::Finished, std::nullopt, 0});
    EXPECT_EQ(status(), "Installing… the app will restart in a moment.");
    shoot("installing");
    EXPECT_FALSE(card.progressBar()->isVisibleTo(&card));
    EXPECT_FALSE(card.checkButton()->isEnabled());
    EXPECT_EQ(ctx.services.relaunches, 0);
    updater.finish(kh::okStatus());
    EXPECT_EQ(ctx.services.relaunches, 1);
}

TEST_F(CardTest, UnannouncedLengthAndAFailedInstall) {
    updater.checkAnswers.enqueue(std::optional(kh::test::sampleUpdate()));
    card.checkButton()->click();
    card.installButton()->click();
    // No total is announced, so the text shows only the downloaded amount.
    updater.send({Kind::Started, std::nullopt, 0});
    updater.send({Kind::Progress, std::nullopt, 3145728});
    EXPECT_EQ(status(), "Downloading update… 3.0 MB");
    // With an unknown total, the bar uses the same 40 as `progressPercent(3145728, 0)` above.
    EXPECT_EQ(card.progressBar()->value(), 40);
    // An install failure ends in the Error state and reuses the check's error prefix, and the app
    // is not relaunched.
    updater.finish(kh::fail("The update's signature does not match: it was not installed."));
    EXPECT_EQ(card.state(), UpdatesCard::State::Error);
    EXPECT_EQ(status(),
              "Couldn't check for updates: The update's signature does not match: it was not installed.");
    EXPECT_TRUE(card.checkButton()->isEnabled());
    EXPECT_EQ(ctx.services.relaunches, 0);
}

struct PromptTest : ::testing::Test {
    kh::test::ScopedHome home;
    // A manual clock drives the frame's overlay timers, so tests step time exactly instead of
    // waiting.
    kh::model::ManualScheduler clock;
    // The window is created in `open()`, after the library is seeded, so that startup loads the
    // seeded library.
    std::unique_ptr<kh::test::RealWindow> window;

    kh::test::FakeUpdater& updater() { return window->services.fakeUpdater; }
    UpdatePrompt& prompt() { return window->frame.updatePrompt(); }
    void open() {
        kh::test::seedLibrary(kh::test::namedLibrary());
        window = std::make_unique<kh::test::RealWindow>();
        // Installed before startup, so the prompt's delay after the main screen appears is
        // measured on the manual clock.
        window->frame.setOverlayTimers(clock, [this] { return clock.now(); });
        window->frame.show();
        ASSERT_TRUE(window->startAndSettle());
        ASSERT_EQ(window->frame.screen(), kh::app::Frame::Screen::Main);
    }
    // A footer button by name, when it shows.
    QPushButton* footerButton(const char* name) {
        auto* b = prompt().dialog()->findChild<QPushButton*>(name);
        // Returns null for a hidden button, so tests can assert that a button is not offered.
        return b && b->isVisibleTo(prompt().dialog()) ? b : nullptr;
    }
    bool dialogShows(const QString& text) {
        // Only labels currently visible in the dialog count.
        for (auto* l : prompt().dialog()->findChildren<QLabel*>())
            if (l->isVisibleTo(prompt().dialog()) && l->text().contains(text))
                return true;
        return false;
    }
};

TEST_F(PromptTest, AsksOnceThreeSecondsAfterTheMainScreenShows) {
    open();
    updater().checkAnswers.enqueue(std::optional(kh::test::sampleUpdate("0.5.6", "Line one\nLine two")));
    // At 2999 ms nothing has happened; the next millisecond brings exactly one check.
    clock.advance(2999);
    EXPECT_EQ(updater().checks, 0);
    clock.advance(1);
    EXPECT_EQ(updater().checks, 1);
    ASSERT_EQ(prompt().state(), UpdatePrompt::State::Available);
    ASSERT_TRUE(prompt().dialog() && prompt().dialog()->isVisible());
    EXPECT_EQ(prompt().dialog()->title(), "A new version is available");
    EXPECT_TRUE(dialogShows("Version 0.5.6"));
    // Newlines in the release notes are shown as <br>.
    EXPECT_TRUE(dialogShows("Line one<br>Line two"));
    EXPECT_TRUE(dialogShows("Your data stays exactly as it is — only the app is updated."));
    window->shootBothThemes("update-prompt");
    // Escape hides it while nothing is running; no second check in this showing.
    QTest::keyClick(prompt().dialog(), Qt::Key_Escape);
    EXPECT_EQ(prompt().state(), UpdatePrompt::State::Hidden);
    // A minute later there is still only the one check.
    clock.advance(60000);
    EXPECT_EQ(updater().checks, 1);
}

TEST_F(PromptTest, FailuresAndNoUpdateStaySilent) {
    open();
    updater().checkAnswers.enqueue(kh::fail("The update server did not answer."));
    clock.advance(3000);
    EXPECT_EQ(updater().checks, 1);
    EXPECT_EQ(prompt().state(), UpdatePrompt::State::Hidden);
    // Failures and "no update" never build the dialog, so `dialog()` stays null.
    EXPECT_EQ(prompt().dialog(), nullptr);
}

TEST_F(PromptTest, CannotBeClosedWhileDownloadingAndShowsFailures) {
    open();
    updater().checkAnswers.enqueue(std::optional(kh::test::sampleUpdate()));
    clock.advance(3000);
    ASSERT_TRUE(prompt().dialog());
    footerButton("updateAndRestart")->click();
    updater().send({Kind::Started, 10485760, 0});
    // Started at 0, so this one event brings the download to 5.0 of 10.0 MB.
    updater().send({Kind::Progress, std::nullopt, 5242880});
    EXPECT_TRUE(dialogShows("Downloading… 5.0 / 10.0 MB"));
    // The card grows to take the status line and the bar; its body does not scroll.
    auto* body = prompt().dialog()->findChild<QScrollArea*>();
    // Pending layout requests are processed first, so the scroll range reflects the new status
    // line and bar.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // lay out the new lines first
    // A scroll maximum of 0 means the body fits without scrolling.
    EXPECT_TRUE(QTest::qWaitFor([body] { return body->verticalScrollBar()->maximum() == 0; }, 5000));
    window->shootBothThemes("update-prompt-downloading");
    // Escape, a click on the backdrop corner and the close button are all tried. While
    // downloading, none of them closes the prompt.
    QTest::keyClick(prompt().dialog(), Qt::Key_Escape);
    QTest::mouseClick(prompt().dialog(), Qt::LeftButton, {}, QPoint(3, 3)); // the backdrop
    qobject_cast<QAbstractButton*>(prompt().dialog()->findChild<QWidget*>("modalClose"))->click();
    ASSERT_TRUE(prompt().dialog());
    EXPECT_EQ(prompt().state(), UpdatePrompt::State::Downloading);
    // "Not now" is not offered while downloading.
    EXPECT_EQ(footerButton("notNow"), nullptr);

    updater().send({Kind::Finished, std::nullopt, 0});
    EXPECT_TRUE(dialogShows("Installing — the app will restart in a moment…"));
    // Escape is still ignored while installing.
    QTest::keyClick(prompt().dialog(), Qt::Key_Escape);
    ASSERT_TRUE(prompt().dialog());

    // A failed install puts the prompt in Error. The prompt prefixes the failure text differently
    // from the card.
    updater().finish(kh::fail("The download was cut off before it finished: it was not installed."));
    EXPECT_EQ(prompt().state(), UpdatePrompt::State::Error);
    EXPECT_TRUE(dialogShows("The update couldn't be installed: The download was cut off before it finished"));
    window->shootBothThemes("update-prompt-error");
    // The close button shown in the error state hides the prompt, and no relaunch has happened.
    footerButton("closePrompt")->click();
    EXPECT_EQ(prompt().state(), UpdatePrompt::State::Hidden);
    EXPECT_EQ(window->services.relaunches, 0);
}

} // namespace
