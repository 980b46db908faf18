// The pointer's position, asked for only while its moves are known to be
// heard.
#include "platform/window/pointer.h"

#include <cstdint>
#include <optional>

#include "platform/window/native.h"

namespace platform::window {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// A program may put the pointer over another program's window (a warp),
// which this one hears nothing of: a pointer not heard moving is still
// asked for again after this long.
constexpr std::int64_t kLookAtLeastEveryMs = 1000;

// A move's event may still wait in the event queue when a look finds the
// move (the server sends it before the answer to the look): whether it was
// heard is judged only at a look this much later, after the event loop has
// handled what was queued.
constexpr std::int64_t kEventsHandledWithinMs = 100;

}  // namespace

struct ToolkitPointer::Motion {
    std::unique_ptr<NativePointerWatch> watch;
    std::optional<std::int64_t> lookedAtNs;  // none until the first look
    bool resting = false;                    // the last two looks found it at one place
    bool listened = false;                   // the watch listened at the last look
    // A move found by a look was heard from the input devices, and none
    // found since went unheard: moves are heard wherever the pointer is.
    // Until then (at start, and after a move that raised no event, as those
    // of remote desktops and of tools that put the pointer somewhere do)
    // every look asks.
    bool movesHeard = false;
    std::optional<std::int64_t> unheardMoveNs;  // a look found a move not heard by then
};

ToolkitPointer::ToolkitPointer() = default;
ToolkitPointer::~ToolkitPointer() = default;

POINT ToolkitPointer::GetCursorPos() const {
    if (KnownStill()) return m_last;
    if (!m_motion) {
        m_last = NativePointerPos();
        return m_last;
    }
    Motion& m = *m_motion;
    const std::int64_t now = EventLoopNowNs();
    // What the watch heard since the last look, before it listens again.
    const bool listenedSince = m.listened;
    const bool heardSince = listenedSince && !m.watch->Listening();
    const bool heardFromDevices = heardSince && m.watch->HeardFromDevices();
    // A move a look found unheard is judged once its event would have been
    // handled: not heard at all, the devices' moves are not known to be
    // heard; heard from the devices, they are; heard only over this
    // program's own windows (a warp into them), nothing is learnt.
    if (m.unheardMoveNs &&
        (heardSince || now - *m.unheardMoveNs >= kEventsHandledWithinMs * kNsPerMs)) {
        if (!heardSince)
            m.movesHeard = false;
        else if (heardFromDevices)
            m.movesHeard = true;
        m.unheardMoveNs.reset();
    }
    // Listening costs a wake-up at the next move, and a moving pointer is
    // asked for at every look anyway: it pays only once the pointer rests.
    // It starts before the look, so that a move while asking is heard.
    if (m.resting) m.watch->Listen();
    m.listened = m.watch->Listening();
    const POINT p = NativePointerPos();
    const bool moved = m.lookedAtNs.has_value() && p != m_last;
    if (moved && heardFromDevices && !m.unheardMoveNs)
        m.movesHeard = true;
    else if (moved && listenedSince && !heardSince && !m.unheardMoveNs)
        m.unheardMoveNs = now;
    m.resting = m.lookedAtNs.has_value() && !moved;
    m.lookedAtNs = now;
    m_last = p;
    return m_last;
}

bool ToolkitPointer::KnownStill() const {
    return m_motion && m_motion->movesHeard && !m_motion->unheardMoveNs && m_motion->listened &&
           m_motion->watch->Listening() && m_motion->lookedAtNs &&
           (EventLoopNowNs() - *m_motion->lookedAtNs) / kNsPerMs <= kLookAtLeastEveryMs;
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
