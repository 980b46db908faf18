// Where the cat runs in desktop mode, and what the desktop repaint clears:
// on the newer shell the window that shows the desktop icons (the "Progman"
// window's first child's first child), on the other platforms, or when that
// chain is missing, the desktop window.
#pragma once

#include "platform/window/window.h"

struct DesktopSurface {
    platform::window::Window* pWindow = nullptr;  // null: no surface at all
    bool bIconWindow = false;                     // the shell's icon window, not the desktop window
};

DesktopSurface FindDesktopSurface(platform::window::Desktop& desktop, int nPlatform);
