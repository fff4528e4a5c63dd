// Edit > Undo and Redo over a real store on a temporary library: the items name the step, and a
// focused text field with typing to undo takes them first.
#include "app/shell/app_menu.h"
#include "app/shell/main_window.h"
#include "app/support/test_context.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

using kh::app::Collection;

TEST(UndoMenu, NamesTheStepAndRoutesToAFocusedTextFieldFirst) {
    kh::test::ScopedHome home;
    kh::test::seedLibrary(kh::test::namedLibrary());
    kh::test::TestContext ctx;
    ASSERT_TRUE(ctx.startAndSettle());
    kh::test::FakeShellServices services;
    kh::app::MainWindow window(services);
    ASSERT_TRUE(window.setUp());
    kh::app::connectLibraryUndo(window, ctx.store);
    auto* undo = window.findChild<QAction*>("actionUndo");
    auto* redo = window.findChild<QAction*>("actionRedo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo");

    const QString id =
        QString::fromStdString(ctx.store.addPerson({{"givenName", "Ann"}})["id"].get<std::string>());
    ctx.store.removePerson(id);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo Remove a person from the family tree");
    EXPECT_EQ(undo->toolTip(), undo->text());

    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClicks(field, "Birth mother");
    ASSERT_EQ(QApplication::focusWidget(), field);
    Q_EMIT window.findChild<QMenu*>("menuEdit")->aboutToShow(); // the user opens the menu
    EXPECT_EQ(undo->text(), "Undo");                            // the field's typing, not a library step

    undo->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(ctx.store.count(Collection::People), 0); // the library was not touched
    // With nothing left to undo in the field, Undo reaches the library.
    EXPECT_EQ(undo->text(), "Undo Remove a person from the family tree");
    undo->trigger();
    EXPECT_EQ(ctx.store.count(Collection::People), 1);
    // The field can redo its typing: that comes first, then the library's step.
    EXPECT_EQ(redo->text(), "Redo");
    redo->trigger();
    EXPECT_EQ(field->text(), "Birth mother");
    EXPECT_EQ(redo->text(), "Redo Remove a person from the family tree");
    redo->trigger();
    EXPECT_EQ(ctx.store.count(Collection::People), 0);
    EXPECT_EQ(QString::fromStdString(ctx.store.list(Collection::Activity)[0]["message"].get<std::string>()),
              "Redid: Remove a person from the family tree");
}
