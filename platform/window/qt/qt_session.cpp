#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>

#include "platform/base/log.h"
#include "platform/window/session.h"

namespace platform::window {

namespace {

int g_pipe[2] = {-1, -1};  // written by the signal handler, read by the loop

struct QuitState {
    std::function<void()> callback;
    std::function<void()> sessionSave;
    bool quitting = false;
    bool installed = false;
};

QuitState& State() {
    static QuitState state;
    return state;
}

extern "C" void OnQuitSignal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &b, 1);
    errno = saved;
}

void RequestQuit() {
    QuitState& s = State();
    if (s.quitting) return;
    // A modal loop (a dialog, a popup menu) holds the stack: close it and
    // come back from the main loop, so that shutdown runs with no dialog
    // half-way through its own code.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QTimer::singleShot(0, qApp, RequestQuit);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(0, qApp, RequestQuit);
        return;
    }
    s.quitting = true;
    if (s.callback) s.callback();
}

}  // namespace

bool InstallQuitHandlers(std::function<void()> quitNormally) {
    QuitState& s = State();
    s.callback = std::move(quitNormally);
    if (s.installed) return true;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return false;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        purrl::log::Warn("cannot watch for termination signals: no pipe");
        return false;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        unsigned char buf[16];
        while (read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        // Queued: a signal may arrive while a handler of ours is running.
        QTimer::singleShot(0, qApp, RequestQuit);
    });
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    // The session manager asks everyone to save, at a checkpoint and
    // before a logout: the settings are stored and the run goes on (the
    // logout itself ends it as a quit). Nothing is asked of the user. The
    // restart command the toolkit registers, the program with -session and
    // the session's id, is one the command line takes.
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager&) {
        if (QuitState& st = State(); !st.quitting && st.sessionSave) st.sessionSave();
    });
    // The loop is ending anyway: no modal loop to wait for.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        QuitState& st = State();
        if (st.quitting) return;
        st.quitting = true;
        if (st.callback) st.callback();
    });
    s.installed = true;
    return true;
}

bool QuitRequested() {
    return State().quitting;
}

void MarkQuitting() {
    State().quitting = true;
}

void OnSessionSave(std::function<void()> save) {
    State().sessionSave = std::move(save);
}

}  // namespace platform::window
