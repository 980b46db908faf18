// A session bus of a test's own: a dbus-daemon started for the test and
// ended by its pid.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <cstdio>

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

}  // namespace
