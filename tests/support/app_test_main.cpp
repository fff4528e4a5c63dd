// Widget tests run a real QApplication on the offscreen platform.
#include "app/ui/keyboard.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kh::app::installKeyboardBehaviour(app); // as the application does
    return RUN_ALL_TESTS();
}
