// The desktop surface's place among the desktop's windows; its window on
// screen is a NativeDesktopSurface.
#include "platform/window/desktop_surface.h"

namespace platform::window {

// The members' addresses are handed to the desktop here, which is why the class cannot be copied
// and its destructor has to undo the registrations.
DesktopSurface::DesktopSurface(Desktop& desktop)
    : m_desktop(desktop),
      m_progman("Progman"),
      m_defView(""),
      m_surface(std::make_unique<Window>("", true)) {
    m_progman.AddChild(&m_defView);
    m_defView.AddChild(m_surface.get());
    m_desktop.AddTopLevel(&m_progman);
    m_desktop.SetDesktopWindow(m_surface.get());
    // Made last, over a surface that already stands in the chain and is the desktop window. The
    // result may be null; the methods below then do nothing or answer false or empty.
    m_native = MakeNativeDesktopSurface(m_desktop, *m_surface);
}

DesktopSurface::~DesktopSurface() {
    Hide();
    // The native window works on the surface's Window, so it goes while that still exists and is
    // still registered.
    m_native.reset();
    m_desktop.RemoveTopLevel(&m_progman);
    // Cleared only while it is still this surface: another one registered since keeps its place.
    if (m_desktop.GetDesktopWindow() == m_surface.get()) m_desktop.SetDesktopWindow(nullptr);
}

void DesktopSurface::Show() {
    if (m_native) m_native->Show();
}

void DesktopSurface::Hide() {
    if (m_native) m_native->Hide();
    // Hidden, the surface holds no pixels: a full-screen overlay is large.
    m_surface->SetGeometry(RECT{}, RECT{});
}

bool DesktopSurface::IsShown() const {
    return m_native && m_native->IsShown();
}

bool DesktopSurface::Available() const {
    return m_native && m_native->Available();
}

bool DesktopSurface::IsTranslucent() const {
    return m_native && m_native->IsTranslucent();
}

std::vector<RECT> DesktopSurface::Shape() const {
    return m_native ? m_native->Shape() : std::vector<RECT>{};
}

void DesktopSurface::SetLostListener(std::function<void()> lost) {
    if (!m_native) return;
    // The listener captures this object, which owns the native window holding it. Hiding comes
    // first, so the caller's function finds the surface hidden and 0 x 0.
    m_native->SetLostListener([this, lost = std::move(lost)] {
        Hide();
        if (lost) lost();
    });
}

std::vector<std::uint32_t> DesktopSurface::Picture(const RECT& device) const {
    return m_native ? m_native->Picture(device) : std::vector<std::uint32_t>{};
}

}  // namespace platform::window
