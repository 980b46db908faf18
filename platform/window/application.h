// The toolkit's application object for the whole run: made before any
// window, timer or message box, destroyed after the last of them.
#pragma once

#include <memory>

#include "platform/window/icon.h"

namespace platform::window {

class Application {
public:
    // `name` names the program to the desktop (its desktop file and the
    // settings folder); `icon` becomes every window's icon.
    Application(int& argc, char** argv, const char* name, HICON icon);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};

// The toolkit's dialog runner, colour chooser, file dialog and message
// boxes, for every dialog of the run (the application object installs them;
// tests of the toolkit layer call it themselves).
void InstallToolkitDialogs();

}  // namespace platform::window
