// Timers on Qt's event loop. Precise timers: the coarse kind runs a 120 ms
// tick about 4 % slow. A timer sleeping through ticks is a single-shot
// timer set for the tick after the sleep; it beats periodically again from
// that tick on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <utility>

#include "platform/window/timer.h"

namespace platform::window {

namespace {

QTimer* MakeTimer(QObject* parent, UINT ms) {
    auto* t = new QTimer(parent);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(static_cast<int>(ClampTimerInterval(ms)));
    return t;
}

// Stops a timer that may be the one whose signal is being delivered right
// now: deleting it there would pull it from under Qt.
void Retire(QTimer* t) {
    if (!t) return;
    t->stop();
    t->disconnect();
    t->deleteLater();
}

qint64 NowNs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

constexpr qint64 kNsPerMs = 1000000;

// One timer's beat and its sleep through ticks that have nothing to do.
struct Doze {
    qint64 intervalMs = 0;
    qint64 lastTickNs = 0;  // when the timer last ticked
    UINT slept = 0;         // ticks of the current sleep; 0 while awake
    bool resume = false;    // single-shot to the next tick, then periodic
    std::function<void(UINT)> catchUp;

    // The timer fires for the tick `n` beats after the last one.
    void StartFor(QTimer* t, qint64 n) {
        const qint64 dueNs = lastTickNs + n * intervalMs * kNsPerMs;
        const qint64 ms = std::max<qint64>(0, (dueNs - NowNs() + kNsPerMs / 2) / kNsPerMs);
        t->setSingleShot(true);
        t->start(static_cast<int>(std::min<qint64>(ms, INT_MAX)));
    }

    // Before each tick's handler: a sleep that ran its course catches up
    // all its ticks, and the timer beats periodically again.
    void OnTick(QTimer* t) {
        const UINT n = std::exchange(slept, 0u);
        auto f = std::exchange(catchUp, {});
        if (n != 0 || resume) {
            resume = false;
            t->setSingleShot(false);
            t->setInterval(static_cast<int>(intervalMs));
            t->start();
        }
        lastTickNs = NowNs();
        if (n != 0 && f) f(n);  // last: it may end the timer
    }

    BOOL Sleep(QTimer* t, UINT ticks, std::function<void(UINT)> f) {
        if (!t || !t->isActive()) return FALSE;
        Wake(t);
        // The single shot's milliseconds fit in an int.
        const qint64 most = std::max<qint64>(0, INT_MAX / std::max<qint64>(1, intervalMs) - 1);
        const UINT n = static_cast<UINT>(std::min<qint64>(ticks, most));
        if (n == 0) return TRUE;
        slept = n;
        catchUp = std::move(f);
        StartFor(t, n + 1);
        return TRUE;
    }

    void Wake(QTimer* t) {
        if (slept == 0) return;
        const qint64 elapsed = NowNs() - lastTickNs;
        const UINT due = static_cast<UINT>(
            std::min<qint64>(slept, elapsed / std::max<qint64>(1, intervalMs * kNsPerMs)));
        slept = 0;
        auto f = std::exchange(catchUp, {});
        // The ticks not yet due are ticked as usual, on the same beat.
        resume = true;
        if (t) StartFor(t, due + 1);
        if (due != 0 && f) f(due);
    }
};

}  // namespace

struct WindowTimers::Impl {
    std::function<void(UINT)> onTimer;
    QObject owner;
    std::map<UINT, QPointer<QTimer>> timers;
    std::map<UINT, Doze> dozes;
    std::set<UINT> inHandler;
};

WindowTimers::WindowTimers(std::function<void(UINT id)> onTimer) : m_impl(new Impl) {
    m_impl->onTimer = std::move(onTimer);
}

WindowTimers::~WindowTimers() {
    for (auto& [id, t] : m_impl->timers) Retire(t);
}

UINT WindowTimers::SetTimer(UINT id, UINT elapse) {
    auto& slot = m_impl->timers[id];
    Doze& doze = m_impl->dozes[id];
    if (slot) {
        doze.Wake(slot);
        doze.resume = false;
        doze.intervalMs = ClampTimerInterval(elapse);
        doze.lastTickNs = NowNs();
        slot->setSingleShot(false);
        slot->setInterval(static_cast<int>(doze.intervalMs));
        slot->start();  // a replaced timer counts its interval afresh
        return id ? id : 1;
    }
    QTimer* t = MakeTimer(&m_impl->owner, elapse);
    doze = Doze{};
    doze.intervalMs = t->interval();
    doze.lastTickNs = NowNs();
    Impl* impl = m_impl.get();
    QObject::connect(t, &QTimer::timeout, &impl->owner, [impl, id, t] {
        impl->dozes[id].OnTick(t);
        if (!impl->inHandler.insert(id).second) return;
        if (impl->onTimer) impl->onTimer(id);
        impl->inHandler.erase(id);
    });
    slot = t;
    t->start();
    return id ? id : 1;
}

BOOL WindowTimers::KillTimer(UINT id) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return FALSE;
    const bool ran = !it->second.isNull();
    // The ticks slept through so far happened before the timer ended.
    if (auto d = m_impl->dozes.find(id); d != m_impl->dozes.end()) {
        Doze doze = std::move(d->second);
        m_impl->dozes.erase(d);
        doze.Wake(nullptr);
    }
    it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return ran ? TRUE : FALSE;
    Retire(it->second);
    m_impl->timers.erase(it);
    return ran ? TRUE : FALSE;
}

BOOL WindowTimers::Sleep(UINT id, UINT ticks, std::function<void(UINT due)> catchUp) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end() || !it->second) return FALSE;
    return m_impl->dozes[id].Sleep(it->second, ticks, std::move(catchUp));
}

void WindowTimers::Wake(UINT id) {
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end() || !it->second) return;
    m_impl->dozes[id].Wake(it->second);
}

bool WindowTimers::IsRunning(UINT id) const {
    auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && it->second && it->second->isActive();
}

UINT WindowTimers::Interval(UINT id) const {
    return IsRunning(id) ? static_cast<UINT>(m_impl->dozes.at(id).intervalMs) : 0;
}

namespace {

struct ThreadTimer {
    QPointer<QTimer> timer;
    TIMERPROC proc = nullptr;
    bool inHandler = false;
    Doze doze;
};

// The thread's timer table, like the message queue it stands for. Timers are
// children of the application object and go with it.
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

}  // namespace

UINT SetTimer(std::nullptr_t, UINT id, UINT elapse, TIMERPROC proc) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 0;
    ThreadTimers& table = Table();
    auto it = table.timers.find(id);
    if (id != 0 && it != table.timers.end() && it->second.timer) {
        Doze& doze = it->second.doze;
        doze.Wake(it->second.timer);
        it = table.timers.find(id);
        if (it != table.timers.end() && it->second.timer) {
            it->second.proc = proc;
            doze.resume = false;
            doze.intervalMs = ClampTimerInterval(elapse);
            doze.lastTickNs = NowNs();
            it->second.timer->setSingleShot(false);
            it->second.timer->setInterval(static_cast<int>(doze.intervalMs));
            it->second.timer->start();
            return id;
        }
    }
    const UINT newId = table.FreshId();
    QTimer* t = MakeTimer(app, elapse);
    QObject::connect(t, &QTimer::timeout, app, [newId, t] {
        auto found = Table().timers.find(newId);
        if (found == Table().timers.end()) return;
        found->second.doze.OnTick(t);
        found = Table().timers.find(newId);  // a catch-up may have killed it
        if (found == Table().timers.end() || found->second.inHandler) return;
        TIMERPROC p = found->second.proc;
        if (!p) return;
        found->second.inHandler = true;
        p(nullptr, WM_TIMER, newId, GetTickCount());
        // The procedure may have killed its own timer.
        found = Table().timers.find(newId);
        if (found != Table().timers.end()) found->second.inHandler = false;
    });
    ThreadTimer& made = table.timers[newId];
    made = ThreadTimer{t, proc, false, Doze{}};
    made.doze.intervalMs = t->interval();
    made.doze.lastTickNs = NowNs();
    t->start();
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
    Retire(it->second.timer);
    table.timers.erase(it);
    return TRUE;
}

UINT ThreadTimerInterval(UINT id) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !it->second.timer || !it->second.timer->isActive()) return 0;
    return static_cast<UINT>(it->second.doze.intervalMs);
}

BOOL SleepThreadTimer(UINT id, UINT ticks, std::function<void(UINT due)> catchUp) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !it->second.timer) return FALSE;
    return it->second.doze.Sleep(it->second.timer, ticks, std::move(catchUp));
}

void WakeThreadTimer(UINT id) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !it->second.timer) return;
    it->second.doze.Wake(it->second.timer);
}

DWORD GetTickCount() {
    // QElapsedTimer's monotonic clock counts from boot on Linux.
    QElapsedTimer t;
    t.start();
    return static_cast<DWORD>(t.msecsSinceReference());
}

}  // namespace platform::window
