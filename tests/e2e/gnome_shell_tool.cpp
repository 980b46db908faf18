// The test's hands and eyes in a headless GNOME Shell, on the session bus
// of DBUS_SESSION_BUS_ADDRESS. It reads one command a line on standard
// input and answers each with one line, "ok [...]" or "error ...":
//   overview on|off        the shell's overview (43 starts in it)
//   move DX DY             the pointer, relative (Mutter's RemoteDesktop;
//                          absolute moves need a screen-cast stream)
//   button left|right      a press and a release
//   key CODE               an evdev key code pressed and released
//   shot FILE              a screenshot (the shell's Screenshot service,
//                          which admits the owner of org.gnome.Screenshot)
//   window X Y W H         an X11 window filled with #3366CC (DISPLAY)
//   unwindow               closes it
//   quit
// The remote-desktop session lives as long as this process.
#include <unistd.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QPainter>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

QDBusConnection Bus() {
    return QDBusConnection::sessionBus();
}

QString Call(const QString& service, const QString& path, const QString& iface,
             const QString& method, const QList<QVariant>& args, QList<QVariant>* out = nullptr) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    const QDBusMessage r = Bus().call(m, QDBus::Block, 10000);
    if (r.type() == QDBusMessage::ErrorMessage) return r.errorName() + ": " + r.errorMessage();
    if (out) *out = r.arguments();
    return {};
}

class Flat : public QWidget {
public:
    Flat() {
        setWindowTitle(QStringLiteral("gnome-e2e-window"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x33, 0x66, 0xCC));
    }
};

class Tool {
public:
    QString Start() {
        if (!Bus().isConnected()) return "no session bus";
        if (!Bus().registerService(QStringLiteral("org.gnome.Screenshot")))
            return "cannot own org.gnome.Screenshot";
        QList<QVariant> out;
        QString e = Call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                         "org.gnome.Mutter.RemoteDesktop", "CreateSession", {}, &out);
        if (!e.isEmpty()) return e;
        m_session = qvariant_cast<QDBusObjectPath>(out.value(0)).path();
        return Session("Start", {});
    }

    QString Do(const QString& line) {
        const QStringList w = line.split(' ', Qt::SkipEmptyParts);
        if (w.isEmpty()) return "error empty";
        const QString& c = w[0];
        QString e;
        if (c == "overview" && w.size() == 2) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set");
            m.setArguments({QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive"),
                            QVariant::fromValue(QDBusVariant(w[1] == "on"))});
            const QDBusMessage r = Bus().call(m, QDBus::Block, 10000);
            if (r.type() == QDBusMessage::ErrorMessage) e = r.errorMessage();
        } else if (c == "move" && w.size() == 3) {
            // In steps the shell takes as a person's moves.
            const double dx = w[1].toDouble(), dy = w[2].toDouble();
            const int steps = std::max(1, int(std::max(std::abs(dx), std::abs(dy)) / 40));
            for (int i = 0; i < steps && e.isEmpty(); ++i) {
                e = Session("NotifyPointerMotionRelative", {dx / steps, dy / steps});
                QThread::msleep(8);
            }
        } else if (c == "button" && w.size() == 2) {
            const int code = w[1] == "right" ? 0x111 : 0x110;  // BTN_RIGHT, BTN_LEFT
            e = Session("NotifyPointerButton", {code, true});
            if (e.isEmpty()) e = Session("NotifyPointerButton", {code, false});
        } else if (c == "key" && w.size() == 2) {
            const uint code = w[1].toUInt();
            e = Session("NotifyKeyboardKeycode", {code, true});
            if (e.isEmpty()) e = Session("NotifyKeyboardKeycode", {code, false});
        } else if (c == "shot" && w.size() == 2) {
            QList<QVariant> out;
            e = Call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                     "org.gnome.Shell.Screenshot", "Screenshot", {false, false, w[1]}, &out);
            if (e.isEmpty() && !out.value(0).toBool()) e = "the shell took no screenshot";
        } else if (c == "window" && w.size() == 5) {
            m_window = std::make_unique<Flat>();
            m_window->setGeometry(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
            m_window->show();
        } else if (c == "unwindow") {
            m_window.reset();
        } else {
            e = "unknown command";
        }
        return e.isEmpty() ? "ok" : "error " + e;
    }

private:
    QString Session(const char* method, const QList<QVariant>& args) {
        return Call("org.gnome.Mutter.RemoteDesktop", m_session,
                    "org.gnome.Mutter.RemoteDesktop.Session", method, args);
    }

    QString m_session;
    std::unique_ptr<Flat> m_window;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Its window comes and goes; the tool stays until told.
    app.setQuitOnLastWindowClosed(false);
    Tool tool;
    const QString why = tool.Start();
    if (!why.isEmpty()) {
        std::printf("error %s\n", qPrintable(why));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier in(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&in, &QSocketNotifier::activated, [&] {
        char buf[512];
        static QString pending;
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending += QString::fromUtf8(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (line == "quit") {
                app.quit();
                return;
            }
            std::printf("%s\n", qPrintable(tool.Do(line)));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
