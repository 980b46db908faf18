// The window layer's tests on a real X server: DISPLAY names a throw-away
// desktop (tests/e2e/view_x11_e2e.sh starts one), never the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
