/*
 * Exercises the main window shell through widget tests built on a fake services object. The
 * fixture builds MainWindow around FakeShellServices and requires setUp() to succeed before each
 * test body runs. The tests check window size limits and flags, the menu bar's titles, items,
 * roles and shortcuts, and that Edit actions act on whichever text widget has focus. They also
 * check the About panel text, file drags reported as services signals, and startup option parsing.
 * Menus are compared as plain text lists built by menuTexts from a menu that topMenu finds by its
 * title.
 */
#include "app/shell/app_menu.h"
#include "app/shell/main_window.h"
#include "app/shell/startup.h"
#include "app/support/fake_shell_services.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using kh::app::MainWindow;

namespace {

// Separators have no text, so each is written as "—" to keep its position visible in the compared
// list; for example, Edit's expected list has one "—" between Redo and Cut.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Matches the action's text exactly, looks only at top-level actions that carry a submenu, and
// returns nullptr when none matches.
QMenu* topMenu(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// Members are initialised in declaration order, so services exists before window takes it by
// reference. The ASSERT in SetUp keeps the test body from running when setUp() fails.
struct WindowFixture : ::testing::Test {
    kh::test::FakeShellServices services;
    MainWindow window{services};
    void SetUp() override { ASSERT_TRUE(window.setUp()); }
};

} // namespace

TEST_F(WindowFixture, OpensAtItsSizeAndRefusesToShrinkBelowTheMinimum) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Kinhaven");
    EXPECT_EQ(window.size(), QSize(1480, 940));
    EXPECT_EQ(window.minimumSize(), QSize(980, 680));
    // QWIDGETSIZE_MAX in both directions means no maximum was set, so the window can still be
    // maximized.
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Asking for 600x400, below the minimum, is clamped to the minimum, so the size read back is
    // 980x680.
    window.resize(600, 400);
    EXPECT_EQ(window.size(), QSize(980, 680));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
}

// Checks the top-level menu order first, then the About and Quit roles, which let Qt place those
// actions in the macOS application menu.
TEST_F(WindowFixture, HasTheThreeMenusWithTheirItemsAndRoles) {
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Kinhaven", "Edit", "Window"}));

    EXPECT_EQ(menuTexts(topMenu(window, "Kinhaven")),
              (QStringList{"About Kinhaven", "—", "Services", "—", "Hide Kinhaven", "Hide Others", "Show All",
                           "—", "Quit Kinhaven"}));
    EXPECT_EQ(menuTexts(topMenu(window, "Edit")),
              (QStringList{"Undo", "Redo", "—", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(menuTexts(topMenu(window, "Window")), (QStringList{"Minimize", "Toggle Full Screen"}));

    auto* about = window.findChild<QAction*>("actionAbout");
    auto* quit = window.findChild<QAction*>("actionQuit");
    ASSERT_TRUE(about && quit);
    EXPECT_EQ(about->menuRole(), QAction::AboutRole);
    EXPECT_EQ(quit->menuRole(), QAction::QuitRole);
    // Shortcuts are compared with standard key sequences, not literal keys, so the expectations
    // follow each platform's own bindings.
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(window.findChild<QAction*>("actionCopy")->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(window.findChild<QAction*>("actionUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(window.findChild<QAction*>("actionFullScreen")->shortcut(),
              QKeySequence(QKeySequence::FullScreen));
}

// Actions are triggered rather than typed as shortcuts, so the test shows that the Edit actions
// themselves find and act on the focus widget.
TEST_F(WindowFixture, EditMenuActsOnTheFocusedTextField) {
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Activating the window and then focusing the field makes it QApplication::focusWidget(). The
    // ASSERT confirms this before any action fires.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClicks(field, "Birth mother");
    ASSERT_EQ(QApplication::focusWidget(), field);

    window.findChild<QAction*>("actionSelectAll")->trigger();
    EXPECT_EQ(field->selectedText(), "Birth mother");
    // Cut empties the field and places the text on the clipboard, which the following Paste reads
    // back.
    window.findChild<QAction*>("actionCut")->trigger();
    EXPECT_EQ(field->text(), "");
    window.findChild<QAction*>("actionPaste")->trigger();
    EXPECT_EQ(field->text(), "Birth mother");
    // Undo reverts only the paste, so the field is empty again as it was after Cut; Redo then
    // reapplies the paste.
    window.findChild<QAction*>("actionUndo")->trigger();
    EXPECT_EQ(field->text(), "");
    window.findChild<QAction*>("actionRedo")->trigger();
    EXPECT_EQ(field->text(), "Birth mother");

    // applyEditAction is also called directly on a QPlainTextEdit. It returns false when it is
    // given no widget.
    QPlainTextEdit notes;
    notes.setPlainText("letter");
    EXPECT_TRUE(kh::app::applyEditAction(kh::app::EditAction::SelectAll, &notes));
    EXPECT_EQ(notes.textCursor().selectedText(), "letter");
    EXPECT_FALSE(kh::app::applyEditAction(kh::app::EditAction::Copy, nullptr));
}

TEST_F(WindowFixture, AboutPanelShowsNameBetaVersionAndDescription) {
    // The panel is parented to the window, but the test deletes it itself at the end.
    QMessageBox* panel = kh::app::makeAboutPanel(&window);
    EXPECT_TRUE(panel->text().contains("Kinhaven"));
    EXPECT_TRUE(panel->text().contains("0.5.5 Beta"));
    EXPECT_EQ(panel->informativeText(),
              "The Kinhaven app is an offline space to help gather your family tree, "
              "timeline, research, documents, and notes.");
    EXPECT_EQ(kh::app::ShellServices::version(), "0.5.5");
    delete panel;
}

// Events are sent straight to the window with sendEvent, so no real drag session is needed. The
// sequence enter, move, leave, enter, drop should yield two enters and one of each other signal.
TEST_F(WindowFixture, ReportsFileDragsAndDropsWithTheirPaths) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy entered(&services, &kh::app::ShellServices::fileDragEntered);
    QSignalSpy over(&services, &kh::app::ShellServices::fileDragOver);
    QSignalSpy left(&services, &kh::app::ShellServices::fileDragLeft);
    QSignalSpy dropped(&services, &kh::app::ShellServices::filesDropped);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/birth certificate.pdf"), QUrl::fromLocalFile("/tmp/photo.jpg")});
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&window, &leave);
    QDragEnterEvent again(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &again);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    ASSERT_EQ(entered.count(), 2);
    // The signal's first argument is the list of local file paths, in the order the URLs were set,
    // with the space in the file name kept as is.
    EXPECT_EQ(entered[0][0].toStringList(), (QStringList{"/tmp/birth certificate.pdf", "/tmp/photo.jpg"}));
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(left.count(), 1);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toStringList(), (QStringList{"/tmp/birth certificate.pdf", "/tmp/photo.jpg"}));
    EXPECT_TRUE(drop.isAccepted());

    // Dragging text that is not a file is not taken.
    QMimeData text;
    // With only text and no URLs, the enter event stays unaccepted and fileDragEntered does not
    // fire again, so its count stays at 2.
    text.setText("hello");
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    EXPECT_EQ(entered.count(), 2);
}

TEST(StartupOptions, ParsesScreenshotAndSize) {
    const char* argv[] = {"kinhaven", "--screenshot", "/tmp/a.png", "--size", "1200x800"};
    // argc must match the array length: 5 here and 3 below. "1200x800" parses to QSize(1200, 800),
    // while "huge" has no WxH form and leaves an error message.
    auto options = kh::app::parseStartupOptions(5, const_cast<char**>(argv));
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_EQ(options.screenshotPath, "/tmp/a.png");
    EXPECT_EQ(options.size, QSize(1200, 800));
    const char* bad[] = {"kinhaven", "--size", "huge"};
    EXPECT_FALSE(kh::app::parseStartupOptions(3, const_cast<char**>(bad)).error.isEmpty());
}
