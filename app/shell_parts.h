// What start-up makes besides the application object's own members: the
// toolkit's pointer, the desktop surface and its helper, the frame and the
// cat window.
#pragma once

#include <memory>

#include "app/purrl_app.h"
#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/native.h"
#include "platform/window/pointer.h"
#include "platform/window/view.h"

struct CPurrlApp::ShellParts {
    platform::window::ToolkitPointer pointer;
    std::unique_ptr<platform::window::DesktopSurface> desktopSurface;
    // GNOME Shell's extension, which the person turns on; null elsewhere.
    std::unique_ptr<platform::window::NativeDesktopHelper> desktopHelper;
    std::unique_ptr<platform::window::View> view;
    std::unique_ptr<platform::window::FrameWnd> frame;
};
