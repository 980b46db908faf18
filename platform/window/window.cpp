/*
 * Keeps a window's pixels in a backing store that SetGeometry sizes to the client area, and
 * gathers invalid areas into one update region until UpdateWindow runs the erase and paint
 * handlers over it. Every device context comes from MakeDC, whose callback passes damaged
 * rectangles through Damage to the presenter. Desktop holds plain pointers to top-level windows
 * and warns its listener before monitors or work areas change.
 */
#include "platform/window/window.h"

#include <algorithm>

namespace platform::window {

Window::Window(std::string className, bool overlay)
    : m_className(std::move(className)), m_overlay(overlay) {}

Window::~Window() = default;

// The listener runs before either rectangle is stored, so it still reads the old geometry. A pure
// move, say of the client area from (0, 0, 100, 50) to (20, 0, 120, 50), keeps the size at 100 by
// 50 and so keeps the pixels; only a new size or an empty store makes a new bitmap.
void Window::SetGeometry(const RECT& windowRect, const RECT& clientRectOnScreen) {
    if (m_beforeGeometryChange &&
        (windowRect != m_windowRect || clientRectOnScreen != m_clientOnScreen))
        m_beforeGeometryChange();
    const LONG oldW = m_clientOnScreen.right - m_clientOnScreen.left;
    const LONG oldH = m_clientOnScreen.bottom - m_clientOnScreen.top;
    m_windowRect = windowRect;
    m_clientOnScreen = clientRectOnScreen;
    const LONG w = std::max<LONG>(0, clientRectOnScreen.right - clientRectOnScreen.left);
    const LONG h = std::max<LONG>(0, clientRectOnScreen.bottom - clientRectOnScreen.top);
    if (w != oldW || h != oldH || m_backing.IsEmpty()) {
        m_backing = gdi::Bitmap::Create(
            m_overlay ? gdi::Bitmap::Kind::Overlay : gdi::Bitmap::Kind::Color, w, h);
        // A new backing store shows nothing yet: the whole client area needs
        // its background.
        InvalidateRect(nullptr, TRUE);
    }
}

RECT Window::GetClientRect() const {
    return {0, 0, m_clientOnScreen.right - m_clientOnScreen.left,
            m_clientOnScreen.bottom - m_clientOnScreen.top};
}

void Window::ScreenToClient(POINT* pt) const {
    pt->x = SaturatingAdd(pt->x, -m_clientOnScreen.left);
    pt->y = SaturatingAdd(pt->y, -m_clientOnScreen.top);
}

void Window::ClientToScreen(POINT* pt) const {
    pt->x = SaturatingAdd(pt->x, m_clientOnScreen.left);
    pt->y = SaturatingAdd(pt->y, m_clientOnScreen.top);
}

void Window::AddChild(Window* child) {
    m_children.push_back(child);
}

Window* Window::GetWindow(UINT cmd) const {
    if (cmd == GW_CHILD && !m_children.empty()) return m_children.front();
    return nullptr;
}

void Window::InvalidateRect(const RECT* rect, BOOL erase) {
    const RECT client = GetClientRect();
    const RECT r = rect ? IntersectRect(*rect, client) : client;
    if (!IsRectEmpty(r)) m_update.Union(gdi::Region(r));
    // Set even when the clipped rectangle is empty, and kept until an UpdateWindow that has
    // something to repaint; one erasing call makes that whole repaint erase.
    if (erase) m_eraseRequested = true;
    if (!m_update.IsEmpty() && m_scheduleRepaint) m_scheduleRepaint();
}

void Window::UpdateWindow() {
    if (m_update.IsEmpty()) return;
    // Taken before the handlers run, so that an invalidation they cause
    // waits for the next repaint instead of being lost.
    gdi::Region region = std::move(m_update);
    m_update = gdi::Region();
    const bool erase = m_eraseRequested;
    m_eraseRequested = false;
    {
        // The block ends the context's life before the check below, so its damage is presented
        // before this returns.
        auto dc = MakeDC(POINT{0, 0}, region);
        if (erase) OnEraseBkgnd(dc.get());
        OnPaint(dc.get());
    }
    // A handler that invalidated again leaves the region non-empty, and then the scheduled repaint
    // must stay.
    if (m_update.IsEmpty() && m_cancelRepaint) m_cancelRepaint();
}

std::unique_ptr<gdi::DC> Window::GetClientDC() {
    return MakeDC(POINT{0, 0}, gdi::Region(GetClientRect()));
}

std::unique_ptr<gdi::DC> Window::GetWindowDC() {
    // Logical (0, 0) is the window's top-left corner; only the client area
    // has pixels of ours.
    const POINT origin{m_windowRect.left - m_clientOnScreen.left,
                       m_windowRect.top - m_clientOnScreen.top};
    // With the window at (100, 100) and its client area at (104, 130) the origin is (-4, -30);
    // shifting the clip by (4, 30) puts client pixel (0, 0) at logical (4, 30).
    gdi::Region clip(GetClientRect());
    clip.Offset(-origin.x, -origin.y);
    return MakeDC(origin, clip);
}

void Window::SetPresenter(std::function<void(const RECT&)> presenter) {
    m_presenter = std::move(presenter);
}

void Window::SetRepaintScheduler(std::function<void()> schedule, std::function<void()> cancel) {
    m_scheduleRepaint = std::move(schedule);
    m_cancelRepaint = std::move(cancel);
}

BOOL Window::OnEraseBkgnd(gdi::DC* pDC) {
    const RECT all = GetClientRect();
    if (m_overlay)
        pDC->ClearToTransparent(all);
    else
        pDC->FillSolidRect(all, m_crBackground);
    return TRUE;
}

void Window::OnPaint(gdi::DC*) {}

std::unique_ptr<gdi::DC> Window::MakeDC(POINT origin, const gdi::Region& clip) {
    return gdi::DC::ForSurface(&m_backing, origin, clip, [this](const RECT& r) { Damage(r); });
}

void Window::Damage(const RECT& r) {
    if (m_presenter) m_presenter(r);
}

BOOL Desktop::GetCursorPos(POINT* pt) const {
    if (!m_pointer) {
        *pt = POINT{};
        return FALSE;
    }
    const POINT p = m_pointer->GetCursorPos();
    // Only a live reading replaces the remembered one: if (50, 60) was live and an old (0, 0)
    // follows, the caller still gets (50, 60).
    if (m_pointer->Live()) m_lastLive = p;
    *pt = m_lastLive.value_or(p);
    return TRUE;
}

void Desktop::SetMonitors(std::vector<RECT> monitors) {
    if (monitors != m_monitors && m_beforeChange) m_beforeChange();
    m_monitors = std::move(monitors);
}

void Desktop::SetWorkAreas(std::vector<RECT> areas) {
    if (areas != m_workAreas && m_beforeChange) m_beforeChange();
    m_workAreas = std::move(areas);
}

void Desktop::AddTopLevel(Window* w) {
    if (std::find(m_topLevel.begin(), m_topLevel.end(), w) == m_topLevel.end())
        m_topLevel.push_back(w);
}

// Window's destructor does not do this, so a window must be removed before it is destroyed, or
// FindWindow would read a dangling pointer.
void Desktop::RemoveTopLevel(Window* w) {
    std::erase(m_topLevel, w);
}

Window* Desktop::FindWindow(const char* className, const char* /*windowName*/) const {
    if (!className) return nullptr;
    for (Window* w : m_topLevel)
        if (w->ClassName() == className) return w;
    return nullptr;
}

}  // namespace platform::window
