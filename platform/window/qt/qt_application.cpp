#include <QApplication>

#include "platform/window/application.h"
#include "platform/window/message_box.h"
#include "platform/window/qt/qt_icon.h"

namespace platform::window {

struct Application::Native {
    Native(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv, const char* name, HICON icon)
    : m_native(std::make_unique<Native>(argc, argv)) {
    QApplication::setApplicationName(name);
    QApplication::setDesktopFileName(name);
    // The main window hides in desktop mode; only Close ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    if (icon) QApplication::setWindowIcon(ToQIcon(icon));
    InstallToolkitDialogs();
}

Application::~Application() = default;

}  // namespace platform::window
