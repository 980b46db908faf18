// The choice of the toolkit's platform, made before QApplication exists.
#pragma once

#include <string>

namespace platform::window {

// In a Wayland session that also offers X11 through XWayland, and with no
// platform chosen by the user (QT_QPA_PLATFORM), picks X11: only there can
// the pointer be read everywhere and the desktop surface be placed. Returns
// the one line that says so, or empty when the toolkit's own choice stands.
// It sets QT_QPA_PLATFORM=xcb for the toolkit to read; the caller takes it
// away again once the application object exists, so that programs started
// from here make their own choice.
std::string ChoosePlatformForSession();

// Closes the connection the display checks kept open, once the toolkit has
// connected itself.
void ReleaseDisplayProbe();

}  // namespace platform::window
