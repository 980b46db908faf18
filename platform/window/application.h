// The toolkit's application object for the whole run: made before any
// window, timer or message box, destroyed after the last of them.
#pragma once

#include <memory>
#include <string>

#include "platform/window/icon.h"

namespace platform::window {

class Application {
public:
    // `name` is the program's command, which the X11 window class keeps;
    // `title` is the name the desktop shows for it (a tray host's title
    // of the icon); `desktopId` names its menu entry and icons; `icon`
    // becomes every window's icon.
    Application(int& argc, char** argv, const char* name, const char* title, const char* desktopId,
                HICON icon);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};

// Why no window can be shown here, found without the toolkit: it ends the
// process when it finds no display, so this is asked before the application
// object is made. Empty when a display answers or a platform was chosen
// explicitly (QT_QPA_PLATFORM); otherwise one line for the user.
std::string WhyNoDisplay();

// The toolkit's dialog runner, colour chooser, file dialog and message
// boxes, for every dialog of the run (the application object installs them;
// tests of the toolkit layer call it themselves).
void InstallToolkitDialogs();

}  // namespace platform::window
