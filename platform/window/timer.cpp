// Window and thread timers over the event loop's timers (NativeTimer). A
// timer sleeping through ticks is a single shot set for the tick after the
// sleep; it beats periodically again from that tick on.
#include "platform/window/timer.h"

#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "platform/window/native.h"

namespace platform::window {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// One timer's beat and its sleep through ticks that have nothing to do.
struct Doze {
    std::int64_t intervalMs = 0;
    std::int64_t lastTickNs = 0;  // when the timer last ticked
    UINT slept = 0;               // ticks of the current sleep; 0 while awake
    bool resume = false;          // single-shot to the next tick, then periodic
    std::function<void(UINT)> catchUp;

    // The timer fires for the tick `n` beats after the last one.
    void StartFor(NativeTimer* t, std::int64_t n) {
        const std::int64_t dueNs = lastTickNs + n * intervalMs * kNsPerMs;
        const std::int64_t ms =
            std::max<std::int64_t>(0, (dueNs - EventLoopNowNs() + kNsPerMs / 2) / kNsPerMs);
        t->Start(static_cast<UINT>(std::min<std::int64_t>(ms, INT_MAX)), true);
    }

    // Before each tick's handler: a sleep that ran its course catches up
    // all its ticks, and the timer beats periodically again.
    void OnTick(NativeTimer* t) {
        const UINT n = std::exchange(slept, 0u);
        auto f = std::exchange(catchUp, {});
        if (n != 0 || resume) {
            resume = false;
            t->Start(static_cast<UINT>(intervalMs), false);
        }
        lastTickNs = EventLoopNowNs();
        if (n != 0 && f) f(n);  // last: it may end the timer
    }

    BOOL Sleep(NativeTimer* t, UINT ticks, std::function<void(UINT)> f) {
        if (!t || !t->IsActive()) return FALSE;
        Wake(t);
        // The single shot's milliseconds fit in an int.
        const std::int64_t most =
            std::max<std::int64_t>(0, INT_MAX / std::max<std::int64_t>(1, intervalMs) - 1);
        const UINT n = static_cast<UINT>(std::min<std::int64_t>(ticks, most));
        if (n == 0) return TRUE;
        slept = n;
        catchUp = std::move(f);
        StartFor(t, n + 1);
        return TRUE;
    }

    void Wake(NativeTimer* t) {
        if (slept == 0) return;
        const std::int64_t elapsed = EventLoopNowNs() - lastTickNs;
        const UINT due = static_cast<UINT>(std::min<std::int64_t>(
            slept, elapsed / std::max<std::int64_t>(1, intervalMs * kNsPerMs)));
        slept = 0;
        auto f = std::exchange(catchUp, {});
        // The ticks not yet due are ticked as usual, on the same beat.
        resume = true;
        if (t) StartFor(t, due + 1);
        if (due != 0 && f) f(due);
    }

    // A running timer given a new interval counts it afresh.
    void Restart(NativeTimer* t, UINT elapse) {
        Wake(t);
        resume = false;
        intervalMs = ClampTimerInterval(elapse);
        lastTickNs = EventLoopNowNs();
        t->Start(static_cast<UINT>(intervalMs), false);
    }
};

// A timer whose event loop still exists.
bool Exists(const std::unique_ptr<NativeTimer>& t) {
    return t && t->Exists();
}

}  // namespace

struct WindowTimers::Impl {
    std::function<void(UINT)> onTimer;
    std::map<UINT, std::unique_ptr<NativeTimer>> timers;
    std::map<UINT, Doze> dozes;
    std::set<UINT> inHandler;
};

WindowTimers::WindowTimers(std::function<void(UINT id)> onTimer) : m_impl(new Impl) {
    m_impl->onTimer = std::move(onTimer);
}

WindowTimers::~WindowTimers() = default;

UINT WindowTimers::SetTimer(UINT id, UINT elapse) {
    auto& slot = m_impl->timers[id];
    Doze& doze = m_impl->dozes[id];
    if (Exists(slot)) {
        doze.Restart(slot.get(), elapse);
        return id ? id : 1;
    }
    Impl* impl = m_impl.get();
    std::unique_ptr<NativeTimer> t = MakeNativeTimer([impl, id] {
        auto found = impl->timers.find(id);
        if (found == impl->timers.end() || !found->second) return;
        impl->dozes[id].OnTick(found->second.get());
        if (!impl->inHandler.insert(id).second) return;
        if (impl->onTimer) impl->onTimer(id);
        impl->inHandler.erase(id);
    });
    doze = Doze{};
    doze.intervalMs = ClampTimerInterval(elapse);
    doze.lastTickNs = EventLoopNowNs();
    slot = std::move(t);
    if (slot) slot->Start(static_cast<UINT>(doze.intervalMs), false);
    return id ? id : 1;
}

BOOL WindowTimers::KillTimer(UINT id) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return FALSE;
    const bool ran = Exists(it->second);
    // The ticks slept through so far happened before the timer ended.
    if (auto d = m_impl->dozes.find(id); d != m_impl->dozes.end()) {
        Doze doze = std::move(d->second);
        m_impl->dozes.erase(d);
        doze.Wake(nullptr);
    }
    it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return ran ? TRUE : FALSE;
    m_impl->timers.erase(it);
    return ran ? TRUE : FALSE;
}

BOOL WindowTimers::Sleep(UINT id, UINT ticks, std::function<void(UINT due)> catchUp) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end() || !Exists(it->second)) return FALSE;
    return m_impl->dozes[id].Sleep(it->second.get(), ticks, std::move(catchUp));
}

void WindowTimers::Wake(UINT id) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end() || !Exists(it->second)) return;
    m_impl->dozes[id].Wake(it->second.get());
}

bool WindowTimers::IsSleeping(UINT id) const {
    auto d = m_impl->dozes.find(id);
    return IsRunning(id) && d != m_impl->dozes.end() && d->second.slept != 0;
}

bool WindowTimers::IsRunning(UINT id) const {
    auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && Exists(it->second) && it->second->IsActive();
}

UINT WindowTimers::Interval(UINT id) const {
    return IsRunning(id) ? static_cast<UINT>(m_impl->dozes.at(id).intervalMs) : 0;
}

namespace {

struct ThreadTimer {
    std::unique_ptr<NativeTimer> timer;
    TIMERPROC proc = nullptr;
    bool inHandler = false;
    Doze doze;
};

// The thread's timer table, like the message queue it stands for.
struct ThreadTimers {
    std::map<UINT, ThreadTimer> timers;
    UINT lastId = 0;

    UINT FreshId() {
        do {
            ++lastId;
        } while (lastId == 0 || timers.count(lastId));
        return lastId;
    }
};

ThreadTimers& Table() {
    static ThreadTimers table;
    return table;
}

void ThreadTick(UINT id) {
    auto found = Table().timers.find(id);
    if (found == Table().timers.end()) return;
    found->second.doze.OnTick(found->second.timer.get());
    found = Table().timers.find(id);  // a catch-up may have killed it
    if (found == Table().timers.end() || found->second.inHandler) return;
    TIMERPROC p = found->second.proc;
    if (!p) return;
    found->second.inHandler = true;
    p(nullptr, WM_TIMER, id, GetTickCount());
    // The procedure may have killed its own timer.
    found = Table().timers.find(id);
    if (found != Table().timers.end()) found->second.inHandler = false;
}

}  // namespace

UINT SetTimer(std::nullptr_t, UINT id, UINT elapse, TIMERPROC proc) {
    ThreadTimers& table = Table();
    auto it = table.timers.find(id);
    if (id != 0 && it != table.timers.end() && Exists(it->second.timer)) {
        it->second.doze.Wake(it->second.timer.get());
        it = table.timers.find(id);
        if (it != table.timers.end() && Exists(it->second.timer)) {
            it->second.proc = proc;
            it->second.doze.Restart(it->second.timer.get(), elapse);
            return id;
        }
    }
    const UINT lastId = table.lastId;
    const UINT newId = table.FreshId();
    std::unique_ptr<NativeTimer> t = MakeNativeTimer([newId] { ThreadTick(newId); });
    if (!t) {  // no event loop: no id is used up
        table.lastId = lastId;
        return 0;
    }
    ThreadTimer& made = table.timers[newId];
    made = ThreadTimer{std::move(t), proc, false, Doze{}};
    made.doze.intervalMs = ClampTimerInterval(elapse);
    made.doze.lastTickNs = EventLoopNowNs();
    made.timer->Start(static_cast<UINT>(made.doze.intervalMs), false);
    return newId;
}

BOOL KillTimer(std::nullptr_t, UINT id) {
    ThreadTimers& table = Table();
    auto it = table.timers.find(id);
    if (it == table.timers.end()) return FALSE;
    // The ticks slept through so far happened before the timer ended.
    Doze doze = std::move(it->second.doze);
    it->second.doze = Doze{};
    doze.Wake(nullptr);
    it = table.timers.find(id);
    if (it == table.timers.end()) return TRUE;
    table.timers.erase(it);
    return TRUE;
}

UINT ThreadTimerInterval(UINT id) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !Exists(it->second.timer) || !it->second.timer->IsActive())
        return 0;
    return static_cast<UINT>(it->second.doze.intervalMs);
}

BOOL SleepThreadTimer(UINT id, UINT ticks, std::function<void(UINT due)> catchUp) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !Exists(it->second.timer)) return FALSE;
    return it->second.doze.Sleep(it->second.timer.get(), ticks, std::move(catchUp));
}

void WakeThreadTimer(UINT id) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !Exists(it->second.timer)) return;
    it->second.doze.Wake(it->second.timer.get());
}

bool ThreadTimerSleeping(UINT id) {
    auto it = Table().timers.find(id);
    return it != Table().timers.end() && Exists(it->second.timer) && it->second.doze.slept != 0;
}

DWORD GetTickCount() {
    // The monotonic clock counts from boot on Linux.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace platform::window
