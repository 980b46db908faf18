// The desktop as the cat draws on it: a transparent surface over the whole
// virtual screen (all monitors), on screen as a few small windows where
// something is painted (SurfaceTiles), of the desktop's own window type, so
// that window managers keep it below ordinary windows, docks and panels
// alike; off the taskbar and pager, never taking a click or the focus. Its
// store is in art pixels; each monitor shows its part at its own whole art
// scale.
// With a compositor its empty pixels are truly transparent; without one a
// shape mask keeps only the painted pixels. Its erase handler clears it back
// to transparent, so that repainting the desktop removes every cat image.
//
// The surface is registered in the Desktop as the desktop window and as the
// end of the shell's chain (a "Progman" window whose first child's first
// child is the surface), where the cat looks for it. Its native window and
// its pixels exist only while it is shown (desktop mode); hidden, it is
// 0 x 0 and drawing on it does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window/native.h"
#include "platform/window/window.h"

namespace platform::window {

class DesktopSurface {
public:
    explicit DesktopSurface(Desktop& desktop);
    ~DesktopSurface();
    DesktopSurface(const DesktopSurface&) = delete;
    DesktopSurface& operator=(const DesktopSurface&) = delete;

    // Covers the virtual screen and shows the surface (fully transparent).
    void Show();
    // Hides it and lets its pixels go.
    void Hide();
    bool IsShown() const;
    // Real transparency for this showing (a compositor was running).
    bool IsTranslucent() const;
    // Without one: the window's shape, the painted pixels, as presented
    // (in the window's device pixels).
    std::vector<RECT> Shape() const;
    // What the window shows over a rectangle of its device pixels, row by
    // row, as sent to the display (0xAARRGGBB, alpha 0 where transparent).
    std::vector<std::uint32_t> Picture(const RECT& device) const;
    // This session has a desktop mode (NativeDesktopSurface::Available).
    bool Available() const;

    // Runs when the surface cannot stay (its display went away while shown);
    // it is hidden by then.
    void SetLostListener(std::function<void()> lost);

    Window& Surface() { return *m_surface; }
    Window& Progman() { return m_progman; }

private:
    Desktop& m_desktop;
    Window m_progman;
    Window m_defView;
    std::unique_ptr<Window> m_surface;
    std::unique_ptr<NativeDesktopSurface> m_native;
};

}  // namespace platform::window
