// The Qt tests need one QApplication; they run on the offscreen platform
// unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

#include "qt/App.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qt::setUpApplication();
    return RUN_ALL_TESTS();
}
