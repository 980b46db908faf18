#include <QCursor>
#include <QElapsedTimer>

#include "platform/window/pointer.h"
#include "platform/window/qt/qt_x11_motion.h"

namespace platform::window {

namespace {

POINT AskToolkit() {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

}  // namespace

namespace {

// A program may put the pointer over another program's window (a warp),
// which this one hears nothing of: a pointer not heard moving is still
// asked for again after this long.
constexpr qint64 kLookAtLeastEveryMs = 1000;

}  // namespace

struct ToolkitPointer::Motion {
    std::unique_ptr<x11::PointerMotionWatch> watch;
    QElapsedTimer sinceLook;  // invalid until the first look
};

ToolkitPointer::ToolkitPointer() = default;
ToolkitPointer::~ToolkitPointer() = default;

POINT ToolkitPointer::GetCursorPos() const {
    if (KnownStill()) return m_last;
    if (m_motion) {
        m_motion->watch->Listen();
        m_motion->sinceLook.start();
    }
    m_last = AskToolkit();
    return m_last;
}

bool ToolkitPointer::KnownStill() const {
    return m_motion && m_motion->sinceLook.isValid() &&
           !m_motion->sinceLook.hasExpired(kLookAtLeastEveryMs) && m_motion->watch->Listening();
}

void ToolkitPointer::SetMotionListener(std::function<void()> moved) {
    m_motion.reset();
    if (!moved) return;
    auto watch = x11::PointerMotionWatch::Make(std::move(moved));
    if (!watch) return;  // not heard here: every look asks
    m_motion = std::make_unique<Motion>();
    m_motion->watch = std::move(watch);
}

}  // namespace platform::window
