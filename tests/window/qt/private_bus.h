// A session bus of a test's own (a dbus-daemon started for the test and
// ended by its pid), and a service of the test's own on it that answers
// from a thread of its own, as a desktop's service answers from its
// process while the program under test waits in its event loop.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

class PrivateBus {
public:
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            // Its complaint about the descriptor limit is no test's business.
            if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[512] = {};
        FILE* f = fdopen(out[0], "r");
        if (f && std::fgets(line, sizeof line, f)) m_address = QString::fromUtf8(line).trimmed();
        if (f) std::fclose(f);
    }
    ~PrivateBus() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const QString& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    QString m_address;
};

// `Fake` (a QDBusVirtualObject made from its connection) owning `name` and
// answering at `paths`, on a connection and a thread of its own.
template <class Fake>
class ServiceOnThread {
public:
    ~ServiceOnThread() { Stop(); }
    Fake& Start(const QString& address, const QString& name, const QStringList& paths) {
        m_name = name;
        m_thread.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address, Connection());
        m_fake = std::make_unique<Fake>(bus);
        m_fake->moveToThread(&m_thread);
        for (const QString& path : paths) bus.registerVirtualObject(path, m_fake.get());
        bus.registerService(name);
        return *m_fake;
    }
    void Stop() {
        if (!m_fake) return;
        QDBusConnection(Connection()).unregisterService(m_name);
        QDBusConnection::disconnectFromBus(Connection());
        m_thread.quit();
        m_thread.wait();
        m_fake.reset();
    }
    Fake* get() const { return m_fake.get(); }

private:
    QString Connection() const { return QStringLiteral("service ") + m_name; }

    QString m_name;
    QThread m_thread;
    std::unique_ptr<Fake> m_fake;
};

// The event loop runs for `ms`.
inline void PumpEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace
