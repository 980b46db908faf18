// The window layer's tests run on Qt's offscreen platform, inside one
// QApplication made before any test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; never the user's.
    std::string runtime = "/tmp/purrl-window-tests-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    rmdir(runtime.c_str());
    return rc;
}
