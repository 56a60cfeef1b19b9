// The window tests run in one QApplication on the offscreen platform.

#include <gtest/gtest.h>
#include <QApplication>

#include "ui/qt/qt_toolkit.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    harmcalc::ui::PrepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
