// KWin's script and our end of its calls: a bus object of ours that takes
// the positions, KWin's scripting interface to load, run and unload it.
#include "platform/window/qt/wayland/kwin_pointer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include "platform/window/qt/art/art_scale.h"

namespace platform::window::wayland {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kScript = QStringLiteral("org.kde.kwin.Script");
const QString kPath = QStringLiteral("/org/purrl/Pointer");
const QString kInterface = QStringLiteral("org.purrl.Pointer");
// A call to KWin that does not come back in this time will not come.
constexpr int kCallMs = 500;

// KWin's logical coordinates are XWayland's screen pixels, where the
// toolkit runs on X11; on Wayland itself they are the toolkit's logical ones.
POINT ArtFromCompositor(QPoint p) {
    QPoint art;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const std::vector<art::MonitorScale> monitors = art::PresentMonitors();
        const art::MonitorScale* m = art::AtNative(monitors, p);
        art = m ? m->NativeToArt(p) : p;
    } else {
        art = art::ArtFromLogical(p);
    }
    return POINT{art.x(), art.y()};
}

}  // namespace

struct KWinPointer::State {
    // Our object on the bus: the script's calls come here.
    class Receiver : public QDBusVirtualObject {
    public:
        explicit Receiver(State& state) : m_state(state) {}
        QString introspect(const QString&) const override {
            return QStringLiteral(
                "<interface name=\"org.purrl.Pointer\"><method name=\"Position\">"
                "<arg name=\"x\" type=\"i\" direction=\"in\"/>"
                "<arg name=\"y\" type=\"i\" direction=\"in\"/></method></interface>");
        }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
            if (message.member() != QLatin1String("Position") ||
                (!message.interface().isEmpty() && message.interface() != kInterface))
                return false;
            const QList<QVariant> args = message.arguments();
            // The script's numbers come as whatever its engine makes of them.
            bool okX = false, okY = false;
            const double x = args.size() == 2 ? args[0].toDouble(&okX) : 0;
            const double y = args.size() == 2 ? args[1].toDouble(&okY) : 0;
            if (!okX || !okY) {
                bus.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                  QStringLiteral("Position takes x and y")));
                return true;
            }
            // A reply, so that KWin holds no call open waiting for one.
            bus.send(message.createReply());
            m_state.Heard(QPoint(static_cast<int>(x), static_cast<int>(y)));
            return true;
        }

    private:
        State& m_state;
    };

    explicit State(QDBusConnection b) : bus(std::move(b)), receiver(*this) {}

    void Heard(QPoint p) {
        last = p;
        handshake = true;
        heardSinceLook = true;
        if (waiting) waiting->quit();
        if (armed && moved) {
            armed = false;
            moved();
        }
    }

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kKWin, path, interface, method);
        m.setArguments(args);
        return bus.call(m, QDBus::Block, kCallMs);
    }

    void Unload() {
        if (!loaded) return;
        loaded = false;
        Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"),
             {QString::fromLatin1(kScriptName)});
    }

    QDBusConnection bus;
    Receiver receiver;
    bool registered = false;
    std::unique_ptr<QTemporaryFile> file;
    bool loaded = false;  // ours is in KWin, to be unloaded
    QPoint last;
    bool handshake = false;
    bool kwinGone = false;
    bool heardSinceLook = false;
    bool armed = false;
    std::function<void()> moved;
    QEventLoop* waiting = nullptr;
    std::unique_ptr<QDBusServiceWatcher> watcher;
};

KWinPointer::KWinPointer(QDBusConnection bus) : m_state(std::make_unique<State>(std::move(bus))) {}

KWinPointer::~KWinPointer() {
    m_state->Unload();
    if (m_state->registered) m_state->bus.unregisterObject(kPath);
}

QString KWinPointer::ScriptText(const QString& service) {
    return QStringLiteral(R"(// Purrl!'s pointer: where KWin has the pointer, sent to the program at
// most once every 40 ms while it moves, its last position always, nothing
// while it rests. The first one says the script runs.
const service = "%1";
let sentX = null;
let sentY = null;
const timer = new QTimer();
timer.interval = 40;
timer.singleShot = true;
function send() {
    const p = workspace.cursorPos;
    if (p.x === sentX && p.y === sentY) return false;
    sentX = p.x;
    sentY = p.y;
    callDBus(service, "%2", "%3", "Position", p.x, p.y);
    return true;
}
timer.timeout.connect(function () {
    if (send()) timer.start();
});
workspace.cursorPosChanged.connect(function () {
    if (!timer.active && send()) timer.start();
});
send();
timer.start();
)")
        .arg(service, kPath, kInterface);
}

bool KWinPointer::Start(int handshakeMs, QString* why) {
    State& s = *m_state;
    auto fail = [&](const QString& reason) {
        s.Unload();
        s.file.reset();
        if (why) *why = reason;
        return false;
    };
    if (!s.bus.isConnected()) return fail(QStringLiteral("no session bus"));
    // The bus's own name for us; nothing else goes into the script's text.
    const QString service = s.bus.baseService();
    if (!QRegularExpression(QStringLiteral("^:[0-9.]+$")).match(service).hasMatch())
        return fail(QStringLiteral("no name of ours on the session bus"));
    if (!s.registered) {
        s.registered = s.bus.registerVirtualObject(kPath, &s.receiver);
        if (!s.registered) return fail(QStringLiteral("the bus took no object of ours"));
    }
    // Our own file, made anew and readable by us alone, in the user's
    // private runtime folder where there is one: KWin reads it as it runs
    // the script, so it stays until the script is unloaded.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    s.file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/purrl-pointer-XXXXXX.js"));
    if (!s.file->open() || s.file->write(ScriptText(service).toUtf8()) < 0 || !s.file->flush())
        return fail(QStringLiteral("the script could not be written in ") + folder);
    s.file->close();

    s.kwinGone = false;
    s.watcher = std::make_unique<QDBusServiceWatcher>(kKWin, s.bus,
                                                      QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(s.watcher.get(), &QDBusServiceWatcher::serviceUnregistered,
                     [&s](const QString&) {
                         // Its scripts went with it.
                         s.kwinGone = true;
                         s.loaded = false;
                     });

    // A copy of ours may be left from a run that did not end normally.
    s.loaded = true;
    s.Unload();
    const QDBusMessage load =
        s.Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"),
               {s.file->fileName(), QString::fromLatin1(kScriptName)});
    if (load.type() != QDBusMessage::ReplyMessage || load.arguments().isEmpty())
        return fail(QStringLiteral("KWin did not load the script: ") + load.errorMessage());
    const int id = load.arguments().first().toInt();
    if (id < 0) return fail(QStringLiteral("KWin refused to load the script"));
    s.loaded = true;
    const QDBusMessage run =
        s.Call(QStringLiteral("/%1").arg(id), kScript, QStringLiteral("run"), {});
    if (run.type() != QDBusMessage::ReplyMessage)
        return fail(QStringLiteral("KWin did not run the script: ") + run.errorMessage());

    if (!s.handshake) {
        QEventLoop loop;
        QTimer::singleShot(handshakeMs, &loop, &QEventLoop::quit);
        s.waiting = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        s.waiting = nullptr;
    }
    if (!s.handshake)
        return fail(QStringLiteral("its script sent no position within %1 ms").arg(handshakeMs));
    return true;
}

POINT KWinPointer::GetCursorPos() const {
    m_state->heardSinceLook = false;
    m_state->armed = true;
    return ArtFromCompositor(m_state->last);
}

bool KWinPointer::KnownStill() const {
    // The script sends every move that comes to rest: nothing heard is no move.
    return Live() && !m_state->heardSinceLook;
}

void KWinPointer::SetMotionListener(std::function<void()> moved) {
    m_state->moved = std::move(moved);
}

bool KWinPointer::Live() const {
    return m_state->handshake && !m_state->kwinGone;
}

}  // namespace platform::window::wayland
