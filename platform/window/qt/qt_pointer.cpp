#include <QCursor>

#include "platform/window/pointer.h"
#include "platform/window/qt/qt_x11_motion.h"

namespace platform::window {

namespace {

POINT AskToolkit() {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

}  // namespace

struct ToolkitPointer::Motion {
    std::unique_ptr<x11::PointerMotionWatch> watch;
    bool looked = false;  // asked at least once since the watch began
};

ToolkitPointer::ToolkitPointer() = default;
ToolkitPointer::~ToolkitPointer() = default;

POINT ToolkitPointer::GetCursorPos() const {
    if (KnownStill()) return m_last;
    if (m_motion) {
        m_motion->watch->Listen();
        m_motion->looked = true;
    }
    m_last = AskToolkit();
    return m_last;
}

bool ToolkitPointer::KnownStill() const {
    return m_motion && m_motion->looked && m_motion->watch->Listening();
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
