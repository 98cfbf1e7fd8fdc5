// The Qt tests need one QApplication; they run on the offscreen platform
// unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

#include "qt/App.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZOO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOO_ASAN 1
#endif
#endif
#ifdef ZOO_ASAN
// Qt and the system libraries below it keep caches until exit; they are not
// this program's leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qt::setUpApplication();
    return RUN_ALL_TESTS();
}
