// Timers on the user-interface thread's event loop: window timers, which call
// their window's OnTimer with the timer's id, and thread timers, which call a
// timer procedure. Both keep running inside modal loops (dialogs, popup
// menus). Intervals are held to 10 ms .. 0x7FFFFFFF ms, so that a stored
// interval of 0 cannot spin the processor. They run on the native side's
// event loop (native.h), which must exist.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/wintypes.h"

namespace platform::window {

class Window;

inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT USER_TIMER_MINIMUM = 10;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Called with a null window, WM_TIMER, the timer's id and the milliseconds
// since the system started (wrapping as a DWORD does).
using TIMERPROC = void (*)(Window* hwnd, UINT uMsg, UINT idEvent, DWORD dwTime);

constexpr UINT ClampTimerInterval(UINT ms) {
    return ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM
                                   : (ms > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : ms);
}

// The timers of one window. A tick that comes while the same timer's handler
// still runs (from a modal loop inside it) is dropped: ticks never overlap.
class WindowTimers {
public:
    explicit WindowTimers(std::function<void(UINT id)> onTimer);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starts timer `id`, or restarts it with the new interval when it runs.
    // Returns the id (1 for id 0), never 0.
    UINT SetTimer(UINT id, UINT elapse);
    // FALSE when no such timer runs.
    BOOL KillTimer(UINT id);

    // The next `ticks` ticks of timer `id` have nothing to do: the timer
    // sleeps through them, keeping its beat, and wakes for the one after.
    // Whatever ends the sleep first runs `catchUp` with the number of slept
    // ticks whose time has come, before anything else: the tick after the
    // sleep (all of them), Wake, KillTimer and SetTimer of this id (those
    // due so far; the rest are ticked as usual). Called from the timer's
    // handler; FALSE when no such timer runs.
    BOOL Sleep(UINT id, UINT ticks, std::function<void(UINT due)> catchUp);
    // Ends a sleep early (see Sleep); nothing when the timer is awake.
    void Wake(UINT id);
    // Timer `id` sleeps through ticks (see Sleep).
    bool IsSleeping(UINT id) const;

    bool IsRunning(UINT id) const;
    // The clamped interval of a running timer, 0 when it does not run.
    UINT Interval(UINT id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Thread timers (no window). An id of 0 or of no running thread timer makes
// a new timer with a fresh non-zero id; the id of a running one replaces its
// interval and procedure. Returns the id, or 0 when no event loop exists.
UINT SetTimer(std::nullptr_t hwnd, UINT id, UINT elapse, TIMERPROC proc);
// FALSE for an id that is not a running thread timer (0 included).
BOOL KillTimer(std::nullptr_t hwnd, UINT id);
// The clamped interval of a running thread timer, 0 when it does not run.
UINT ThreadTimerInterval(UINT id);
// Sleeping through a thread timer's ticks, as WindowTimers::Sleep and Wake.
BOOL SleepThreadTimer(UINT id, UINT ticks, std::function<void(UINT due)> catchUp);
void WakeThreadTimer(UINT id);
bool ThreadTimerSleeping(UINT id);

// Milliseconds since the system started, as a wrapping DWORD.
DWORD GetTickCount();

}  // namespace platform::window
