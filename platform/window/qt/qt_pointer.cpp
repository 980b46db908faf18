// The pointer from the toolkit (QCursor::pos: one round trip to the X server
// a look) and its moves heard through X11's input extension.
#include <xcb/xcb.h>

#include <QCursor>
#include <cstdlib>
#include <memory>

#include "platform/window/native.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/x11/motion.h"
#include "platform/window/qt/x11/x11.h"

namespace platform::window {

namespace {

class X11PointerWatch : public NativePointerWatch {
public:
    explicit X11PointerWatch(std::unique_ptr<x11::PointerMotionWatch> watch)
        : m_watch(std::move(watch)) {}
    void Listen() override { m_watch->Listen(); }
    bool Listening() const override { return m_watch->Listening(); }

private:
    std::unique_ptr<x11::PointerMotionWatch> m_watch;
};

// What the last look found.
bool g_live = true;

// XWayland hears the pointer only while it is over one of its own windows.
// Once it leaves them its position stays where it left, and the X server
// puts the pointer over the root window, where nothing of XWayland's is
// shown: over no window of the root, the position is old.
bool SeenByXWayland() {
    xcb_connection_t* c = x11::Connection();
    if (!c) return true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return true;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr), &std::free);
    return !reply || reply->child != XCB_WINDOW_NONE;
}

}  // namespace

POINT NativePointerPos() {
    // In art pixels, as the cat's windows and monitors are.
    const QPoint p = art::ArtFromLogical(QCursor::pos());
    g_live = !x11::ThroughXWayland() || SeenByXWayland();
    return POINT{p.x(), p.y()};
}

bool NativePointerLive() {
    return g_live;
}

std::unique_ptr<NativePointerWatch> WatchNativePointer(std::function<void()> moved) {
    auto watch = x11::PointerMotionWatch::Make(std::move(moved));
    if (!watch) return nullptr;
    return std::make_unique<X11PointerWatch>(std::move(watch));
}

}  // namespace platform::window
