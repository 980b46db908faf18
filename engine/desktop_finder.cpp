#include "engine/desktop_finder.h"

#include "engine/platform_code.h"

using platform::window::GW_CHILD;
using platform::window::Window;

DesktopSurface FindDesktopSurface(platform::window::Desktop& desktop, int nPlatform) {
    if (nPlatform == kPlatformNewShell) {
        Window* icons = desktop.FindWindow("Progman", nullptr);
        if (icons) icons = icons->GetWindow(GW_CHILD);
        if (icons) icons = icons->GetWindow(GW_CHILD);
        if (icons) return {icons, true};
        // Another shell without that chain: the desktop window serves, as
        // on the other platforms.
    }
    return {desktop.GetDesktopWindow(), false};
}
