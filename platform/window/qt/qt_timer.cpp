// Timers on Qt's event loop. Precise timers: the coarse kind runs a 120 ms
// tick about 4 % slow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <map>
#include <set>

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

}  // namespace

struct WindowTimers::Impl {
    std::function<void(UINT)> onTimer;
    QObject owner;
    std::map<UINT, QPointer<QTimer>> timers;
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
    if (slot) {
        slot->setInterval(static_cast<int>(ClampTimerInterval(elapse)));
        slot->start();  // a replaced timer counts its interval afresh
        return id ? id : 1;
    }
    QTimer* t = MakeTimer(&m_impl->owner, elapse);
    Impl* impl = m_impl.get();
    QObject::connect(t, &QTimer::timeout, &impl->owner, [impl, id] {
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
    Retire(it->second);
    m_impl->timers.erase(it);
    return ran ? TRUE : FALSE;
}

bool WindowTimers::IsRunning(UINT id) const {
    auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && it->second && it->second->isActive();
}

UINT WindowTimers::Interval(UINT id) const {
    return IsRunning(id) ? static_cast<UINT>(m_impl->timers.at(id)->interval()) : 0;
}

namespace {

struct ThreadTimer {
    QPointer<QTimer> timer;
    TIMERPROC proc = nullptr;
    bool inHandler = false;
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
        it->second.proc = proc;
        it->second.timer->setInterval(static_cast<int>(ClampTimerInterval(elapse)));
        it->second.timer->start();
        return id;
    }
    const UINT newId = table.FreshId();
    QTimer* t = MakeTimer(app, elapse);
    QObject::connect(t, &QTimer::timeout, app, [newId] {
        auto found = Table().timers.find(newId);
        if (found == Table().timers.end() || found->second.inHandler) return;
        TIMERPROC p = found->second.proc;
        if (!p) return;
        found->second.inHandler = true;
        p(nullptr, WM_TIMER, newId, GetTickCount());
        // The procedure may have killed its own timer.
        found = Table().timers.find(newId);
        if (found != Table().timers.end()) found->second.inHandler = false;
    });
    table.timers[newId] = ThreadTimer{t, proc, false};
    t->start();
    return newId;
}

BOOL KillTimer(std::nullptr_t, UINT id) {
    ThreadTimers& table = Table();
    auto it = table.timers.find(id);
    if (it == table.timers.end()) return FALSE;
    Retire(it->second.timer);
    table.timers.erase(it);
    return TRUE;
}

UINT ThreadTimerInterval(UINT id) {
    auto it = Table().timers.find(id);
    if (it == Table().timers.end() || !it->second.timer || !it->second.timer->isActive()) return 0;
    return static_cast<UINT>(it->second.timer->interval());
}

DWORD GetTickCount() {
    // QElapsedTimer's monotonic clock counts from boot on Linux.
    QElapsedTimer t;
    t.start();
    return static_cast<DWORD>(t.msecsSinceReference());
}

}  // namespace platform::window
