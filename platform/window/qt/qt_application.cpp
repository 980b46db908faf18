#include <QApplication>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "platform/base/log.h"
#include "platform/window/application.h"
#include "platform/window/message_box.h"
#include "platform/window/qt/qt_icon.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/qt/x11/display_check.h"

namespace platform::window {

namespace {

// Runs before the QApplication member is made: the platform is read then.
bool ChoosePlatform() {
    const std::string line = ChoosePlatformForSession();
    if (!line.empty()) purrl::log::Warn(line);
    return !line.empty();
}

}  // namespace

struct Application::Native {
    Native(int& argc, char** argv) : throughXWayland(ChoosePlatform()), app(argc, argv) {
        if (throughXWayland) unsetenv("QT_QPA_PLATFORM");
        ReleaseDisplayProbe();
    }
    bool throughXWayland;
    QApplication app;
};

Application::Application(int& argc, char** argv, const char* name, const char* title,
                         const char* desktopId, HICON icon)
    : m_native(std::make_unique<Native>(argc, argv)) {
    QApplication::setApplicationName(name);
    QApplication::setDesktopFileName(desktopId);
    // The X11 window class is taken from the application name once, when
    // the first native window is made: that one is made now, so the class
    // stays the command's name, which window rules and the menu entry's
    // StartupWMClass know. After it the application name is the title,
    // which is what a StatusNotifierItem host shows for the tray icon.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QWindow first;
        first.create();
    }
    QApplication::setApplicationName(title);
    // The main window hides in desktop mode; only Close ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    if (icon) QApplication::setWindowIcon(ToQIcon(icon));
    InstallToolkitDialogs();
}

Application::~Application() {
    // The tray's icons go while the toolkit is still whole.
    ReleaseToolkitNotifyArea();
    m_native.reset();
}

}  // namespace platform::window
