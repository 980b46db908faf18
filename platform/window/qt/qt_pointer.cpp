// The pointer from the toolkit (QCursor::pos: one round trip to the X server
// a look) and its moves heard through X11's input extension.
#include <QCursor>

#include "platform/window/native.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/x11/motion.h"

namespace platform::window {

namespace {

class X11PointerWatch : public NativePointerWatch {
public:
    explicit X11PointerWatch(std::unique_ptr<x11::PointerMotionWatch> watch)
        : m_watch(std::move(watch)) {}
    void Listen() override { m_watch->Listen(); }
    bool Listening() const override { return m_watch->Listening(); }
    bool HeardFromDevices() const override { return m_watch->HeardFromDevices(); }

private:
    std::unique_ptr<x11::PointerMotionWatch> m_watch;
};

}  // namespace

POINT NativePointerPos() {
    // In art pixels, as the cat's windows and monitors are.
    const QPoint p = art::ArtFromLogical(QCursor::pos());
    return POINT{p.x(), p.y()};
}

// XWayland's position is old while the pointer is over a native window, but
// nothing the X server says tells so: the pointer's child window and the
// windows' enter and leave were measured wrong both ways under sway. The X
// pointer counts as live.
bool NativePointerLive() {
    return true;
}

std::unique_ptr<NativePointerWatch> WatchNativePointer(std::function<void()> moved) {
    auto watch = x11::PointerMotionWatch::Make(std::move(moved));
    if (!watch) return nullptr;
    return std::make_unique<X11PointerWatch>(std::move(watch));
}

}  // namespace platform::window
