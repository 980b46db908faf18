// Windows as the cat and its owners see them, without any toolkit: screen
// geometry, a backing store of gdi pixels, invalidation with erasing and a
// synchronous repaint that runs the window's erase handler before returning.
// The toolkit layer (qt_*.cpp in this folder) puts these windows on screen:
// it listens for presented rectangles and feeds geometry and input back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace platform::window {

inline constexpr UINT GW_CHILD = 5;

class Window {
public:
    // `className` serves FindWindow; `overlay` gives the backing store the
    // transparent overlay kind (the desktop surface).
    explicit Window(std::string className = {}, bool overlay = false);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& ClassName() const { return m_className; }

    // Geometry, in screen coordinates. The client area lies inside the window
    // rectangle; a window without a frame has both equal. Resizing the client
    // area resizes the backing store and invalidates it with erasing.
    void SetGeometry(const RECT& windowRect, const RECT& clientRectOnScreen);
    RECT GetWindowRect() const { return m_windowRect; }
    RECT GetClientRect() const;  // (0, 0, width, height)
    void ScreenToClient(POINT* pt) const;
    void ClientToScreen(POINT* pt) const;

    // Child windows, in order; GetWindow(GW_CHILD) gives the first.
    void AddChild(Window* child);
    Window* GetWindow(UINT cmd) const;

    // The update region: InvalidateRect with a null rectangle means the whole
    // client area; erase asks for the erase handler at the next repaint.
    void InvalidateRect(const RECT* rect, BOOL erase);
    // Repaints the update region now, if there is one: erase handler (when
    // asked for), then paint handler, then the changed pixels are presented.
    void UpdateWindow();
    const gdi::Region& UpdateRegion() const { return m_update; }

    // Device contexts over the backing store, made for one use: the client
    // area (CClientDC) or the whole window (CWindowDC; outside the client area
    // nothing is drawn). Damage they cause is presented when they go.
    std::unique_ptr<gdi::DC> GetClientDC();
    std::unique_ptr<gdi::DC> GetWindowDC();

    gdi::Bitmap& BackingStore() { return m_backing; }

    // Hears every rectangle of the backing store that changed (client
    // coordinates), so that the toolkit shows only damaged parts.
    void SetPresenter(std::function<void(const RECT&)> presenter);
    // Asked for whenever the update region becomes non-empty, so that the
    // toolkit repaints what was only invalidated once it is idle, as a
    // window's pending paint always comes; `cancel` hears that a repaint
    // emptied the region first (the cat's erase repaints at once), so that
    // no idle wake-up is spent on nothing.
    void SetRepaintScheduler(std::function<void()> schedule, std::function<void()> cancel = {});
    // Heard before the geometry changes (SetGeometry with other rectangles),
    // while the old geometry still holds.
    void SetGeometryListener(std::function<void()> beforeChange) {
        m_beforeGeometryChange = std::move(beforeChange);
    }

protected:
    // WM_ERASEBKGND: returns non-zero when the background was erased. The
    // default fills with the window's background colour, or clears an overlay.
    virtual BOOL OnEraseBkgnd(gdi::DC* pDC);
    // WM_PAINT: the default draws nothing.
    virtual void OnPaint(gdi::DC* pDC);

    COLORREF m_crBackground = RGB(255, 255, 255);

private:
    std::unique_ptr<gdi::DC> MakeDC(POINT origin, const gdi::Region& clip);
    void Damage(const RECT& r);

    std::string m_className;
    bool m_overlay;
    RECT m_windowRect{};
    RECT m_clientOnScreen{};
    gdi::Bitmap m_backing;
    gdi::Region m_update;
    bool m_eraseRequested = false;
    std::vector<Window*> m_children;
    std::function<void(const RECT&)> m_presenter;
    std::function<void()> m_scheduleRepaint;
    std::function<void()> m_cancelRepaint;
    std::function<void()> m_beforeGeometryChange;
};

// The pointer's screen position; the toolkit or a test supplies it.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual POINT GetCursorPos() const = 0;
    // True while the pointer is known not to have moved since the last
    // GetCursorPos, because every move would have been heard as an event.
    // False where moves are not heard (then the pointer must be asked).
    virtual bool KnownStill() const { return false; }
    // `moved` hears the first move after each GetCursorPos (once: a pointer
    // that keeps moving is heard again only after the next look).
    virtual void SetMotionListener(std::function<void()> /*moved*/) {}
    // False while the position is known to be old: the source cannot see
    // the pointer now (an X server of a Wayland compositor while the pointer
    // is over another client's window, a compositor's script that never
    // answered).
    virtual bool Live() const { return true; }
};

// The user's desktop as the cat finds it: the pointer, the top-level windows
// by class name, and the desktop window. One per session of the program;
// tests make their own.
class Desktop {
public:
    void SetPointer(const PointerSource* pointer) { m_pointer = pointer; }
    const PointerSource* Pointer() const { return m_pointer; }
    // False (and (0, 0)) without a pointer source. While the source's
    // position is not live the pointer is where it was last seen live: an
    // old position is no place to run to (the source's own, before any was
    // live).
    BOOL GetCursorPos(POINT* pt) const;
    // The pointer has not moved since the last GetCursorPos (see
    // PointerSource::KnownStill).
    bool PointerKnownStill() const { return m_pointer && m_pointer->KnownStill(); }

    // Heard before the monitors or their work areas change (SetMonitors or
    // SetWorkAreas with other rectangles).
    void SetChangeListener(std::function<void()> beforeChange) {
        m_beforeChange = std::move(beforeChange);
    }

    void AddTopLevel(Window* w);
    void RemoveTopLevel(Window* w);
    // The first top-level window of that class (the title is not kept).
    Window* FindWindow(const char* className, const char* windowName) const;

    void SetDesktopWindow(Window* w) { m_desktopWindow = w; }
    Window* GetDesktopWindow() const { return m_desktopWindow; }

    // The monitors' rectangles in screen coordinates, as the toolkit reports
    // them; empty until it does. The desktop window covers their bounding
    // box, which may hold areas no monitor shows.
    void SetMonitors(std::vector<RECT> monitors);
    const std::vector<RECT>& GetMonitors() const { return m_monitors; }
    // What each monitor offers the desktop's own things (the cat) once the
    // panels' reserved edges are taken off: one rectangle per monitor, as
    // the toolkit reports them. The monitors themselves until it does.
    void SetWorkAreas(std::vector<RECT> areas);
    const std::vector<RECT>& GetWorkAreas() const {
        return m_workAreas.empty() ? m_monitors : m_workAreas;
    }

private:
    const PointerSource* m_pointer = nullptr;
    mutable std::optional<POINT> m_lastLive;  // the last live position returned
    std::function<void()> m_beforeChange;
    std::vector<RECT> m_monitors;
    std::vector<RECT> m_workAreas;
    std::vector<Window*> m_topLevel;
    Window* m_desktopWindow = nullptr;
};

}  // namespace platform::window
