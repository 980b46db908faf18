// The pointer's position, asked for only while it may have moved.
#include "platform/window/pointer.h"

#include <cstdint>
#include <optional>

#include "platform/window/native.h"

namespace platform::window {

namespace {

// A program may put the pointer over another program's window (a warp),
// which this one hears nothing of: a pointer not heard moving is still
// asked for again after this long.
constexpr std::int64_t kLookAtLeastEveryMs = 1000;

}  // namespace

struct ToolkitPointer::Motion {
    std::unique_ptr<NativePointerWatch> watch;
    std::optional<std::int64_t> lookedAtNs;  // none until the first look
    bool resting = false;                    // the last two looks found it at one place
    bool heardSince = false;                 // the last look was taken while listening
};

ToolkitPointer::ToolkitPointer() = default;
ToolkitPointer::~ToolkitPointer() = default;

POINT ToolkitPointer::GetCursorPos() const {
    if (KnownStill()) return m_last;
    if (!m_motion) {
        m_last = NativePointerPos();
        return m_last;
    }
    // Listening costs a wake-up at the next move, and a moving pointer is
    // asked for at every look anyway: it pays only once the pointer rests.
    // It starts before the look, so that a move while asking is heard.
    if (m_motion->resting) m_motion->watch->Listen();
    m_motion->heardSince = m_motion->watch->Listening();
    const POINT p = NativePointerPos();
    m_motion->resting = m_motion->lookedAtNs.has_value() && p == m_last;
    m_motion->lookedAtNs = EventLoopNowNs();
    m_last = p;
    return m_last;
}

bool ToolkitPointer::KnownStill() const {
    return m_motion && m_motion->heardSince && m_motion->watch->Listening() &&
           m_motion->lookedAtNs &&
           (EventLoopNowNs() - *m_motion->lookedAtNs) / 1000000 <= kLookAtLeastEveryMs;
}

bool ToolkitPointer::Live() const {
    return NativePointerLive();
}

void ToolkitPointer::SetMotionListener(std::function<void()> moved) {
    m_motion.reset();
    if (!moved) return;
    auto watch = WatchNativePointer(std::move(moved));
    if (!watch) return;  // not heard here: every look asks
    m_motion = std::make_unique<Motion>();
    m_motion->watch = std::move(watch);
}

}  // namespace platform::window
