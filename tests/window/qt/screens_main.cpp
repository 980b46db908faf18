// The two-screen tests run on the offscreen platform with a configuration
// of two screens, whatever the caller's environment says, inside one
// QApplication made before any test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; never the user's.
    std::string runtime = "/tmp/purrl-screens-tests-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" PURRL_TWO_SCREENS, 1);
#ifdef PURRL_MIXED_SCALES
    setenv("QT_SCREEN_SCALE_FACTORS", "left=1;right=2", 1);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    rmdir(runtime.c_str());
    return rc;
}
