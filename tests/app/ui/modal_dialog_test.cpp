// The in-window dialog dims what is behind it wherever it is opened, and a press on that backdrop
// closes it without reaching the widgets underneath.
#include "app/ui/modal_dialog.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ModalDialog, DimsTheWindowBehindAndABackdropPressClosesWithoutClickingThrough) {
    QMainWindow window;
    auto* central = new QWidget;
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, Qt::white);
    central->setPalette(palette);
    auto* layout = new QVBoxLayout(central);
    auto* behind = new QPushButton(QStringLiteral("Behind"));
    layout->addWidget(behind, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    window.setCentralWidget(central);
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(behind, &QPushButton::clicked, [&] { ++clicks; });

    const QPoint corner(5, window.height() - 5);
    const QColor before = window.grab().toImage().pixelColor(corner);
    // Opened over the main window itself, as views do with window().
    auto* dialog = new kh::app::ModalDialog(&window, QStringLiteral("Edit profile"));
    dialog->body()->addWidget(new QLineEdit);
    bool closed = false;
    QObject::connect(dialog, &kh::app::ModalDialog::closed, [&] { closed = true; });
    dialog->open();
    const QColor dimmed = window.grab().toImage().pixelColor(corner);
    EXPECT_LT(dimmed.lightness(), before.lightness() - 60) << dimmed.name().toStdString();

    QTest::mouseClick(dialog, Qt::LeftButton, {},
                      dialog->mapFrom(&window, behind->mapTo(&window, QPoint(5, 5))));
    EXPECT_TRUE(closed);
    EXPECT_EQ(clicks, 0);
}
