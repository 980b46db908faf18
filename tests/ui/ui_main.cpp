/*
 * Runs the UI tests inside one QApplication; the private runtime folder and the platform name go
 * into the environment first, because Qt reads them as the application starts.
 */
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/module/module.h"
#include "platform/window/application.h"
#include "platform/window/dialog/dialog.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; never the user's.
    const std::string runtime = "/tmp/purrl-ui-tests-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Tests close the main window and dialogs repeatedly, and one QApplication has to outlive them
    // all.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::window::InstallToolkitDialogs();
    platform::window::SetResourceModule(platform::module::GetModuleHandleA(nullptr));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Removes only an empty folder.
    rmdir(runtime.c_str());
    return rc;
}
