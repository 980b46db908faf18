// The event loop's timers and clock on Qt's event loop. Precise timers: the
// coarse kind runs a 120 ms tick about 4 % slow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "platform/window/native.h"

namespace platform::window {

namespace {

class QtTimer : public NativeTimer {
public:
    QtTimer(QCoreApplication* app, std::function<void()> fire) : m_timer(new QTimer(app)) {
        m_timer->setTimerType(Qt::PreciseTimer);
        // The procedure is held by the connection: it may end this timer.
        QObject::connect(m_timer, &QTimer::timeout, app, [fire = std::move(fire)] { fire(); });
    }
    // The timer may be the one whose signal is being delivered right now:
    // deleting it there would pull it from under Qt.
    ~QtTimer() override {
        if (!m_timer) return;
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

    void Start(UINT ms, bool once) override {
        if (!m_timer) return;
        m_timer->setSingleShot(once);
        m_timer->start(static_cast<int>(ms));
    }
    void Stop() override {
        if (m_timer) m_timer->stop();
    }
    bool IsActive() const override { return m_timer && m_timer->isActive(); }
    bool Exists() const override { return !m_timer.isNull(); }

private:
    QPointer<QTimer> m_timer;  // a child of the application: goes with it
};

}  // namespace

std::unique_ptr<NativeTimer> MakeNativeTimer(std::function<void()> fire) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    return std::make_unique<QtTimer>(app, std::move(fire));
}

void PostToEventLoop(std::function<void()> task) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, std::move(task));
}

std::int64_t EventLoopNowNs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

}  // namespace platform::window
