#include <QCursor>
#include <QElapsedTimer>

#include "platform/window/pointer.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/x11/motion.h"

namespace platform::window {

namespace {

POINT AskToolkit() {
    // In art pixels, as the cat's windows and monitors are.
    const QPoint p = art::ArtFromLogical(QCursor::pos());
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
    bool resting = false;     // the last two looks found it at one place
    bool heardSince = false;  // the last look was taken while listening
};

ToolkitPointer::ToolkitPointer() = default;
ToolkitPointer::~ToolkitPointer() = default;

POINT ToolkitPointer::GetCursorPos() const {
    if (KnownStill()) return m_last;
    if (!m_motion) {
        m_last = AskToolkit();
        return m_last;
    }
    // Listening costs a wake-up at the next move, and a moving pointer is
    // asked for at every look anyway: it pays only once the pointer rests.
    // It starts before the look, so that a move while asking is heard.
    if (m_motion->resting) m_motion->watch->Listen();
    m_motion->heardSince = m_motion->watch->Listening();
    const POINT p = AskToolkit();
    m_motion->resting = m_motion->sinceLook.isValid() && p == m_last;
    m_motion->sinceLook.start();
    m_last = p;
    return m_last;
}

bool ToolkitPointer::KnownStill() const {
    return m_motion && m_motion->heardSince && m_motion->watch->Listening() &&
           !m_motion->sinceLook.hasExpired(kLookAtLeastEveryMs);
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
