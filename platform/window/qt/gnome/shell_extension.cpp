/*
 * Carries out the handshake with the extension over D-Bus, then passes its pointer positions in
 * and picture calls out. Start checks the bus name, the version and the first position in that
 * order, and undoes its subscriptions if one of them fails. From then on two flags rule
 * everything: m_started lets calls and positions through, and m_gone, which is not reset, ends
 * both for good, so coming back takes a new object. Losing the bus name and a refused call both
 * end in Gone.
 */
#include "platform/window/qt/gnome/shell_extension.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

#include "platform/base/log.h"

namespace platform::window::gnome {

namespace {

QString Str(const char* s) {
    return QString::fromLatin1(s);
}

QDBusMessage Method(const char* method) {
    return QDBusMessage::createMethodCall(Str(kBusName), Str(kObjectPath), Str(kInterface),
                                          Str(method));
}

}  // namespace

bool ShellOnBus(const QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    const QDBusReply<bool> r =
        bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell"));
    // An error from the bus counts as no shell.
    return r.isValid() && r.value();
}

ShellExtension::ShellExtension(QDBusConnection bus) : m_bus(std::move(bus)) {}

ShellExtension::~ShellExtension() {
    if (m_started && !m_gone) {
        // The extension stops following the pointer for us; it would also
        // notice us leaving the bus.
        m_bus.call(Method("UnwatchPointer"), QDBus::NoBlock);
    }
}

std::string ShellExtension::Start(int handshakeMs) {
    std::string ext = "the extension ";
    ext += kExtensionUuid;
    if (!m_bus.isConnected()) return "no session bus";
    // An extension that is not there fails here, without using up the handshake's time.
    const QDBusReply<bool> owned = m_bus.interface()->isServiceRegistered(Str(kBusName));
    if (!owned.isValid() || !owned.value()) return ext + " is not running";

    m_watcher = std::make_unique<QDBusServiceWatcher>(Str(kBusName), m_bus,
                                                      QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(m_watcher.get(), &QDBusServiceWatcher::serviceUnregistered, this,
                     [this] { Gone(); });
    // Connected before WatchPointer is sent, so the first position cannot slip by. The slot is
    // matched by its signature text, which has to agree with OnPointerMoved's two ints.
    m_bus.connect(Str(kBusName), Str(kObjectPath), Str(kInterface), QStringLiteral("PointerMoved"),
                  this, SLOT(OnPointerMoved(int, int)));

    // The version first, then the handshake: the extension sends the
    // position at once. The event loop runs meanwhile (the shell may be
    // slow to answer; nothing of ours blocks on it).
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    std::string why;
    QDBusPendingCallWatcher version(m_bus.asyncCall(Method("GetVersion"), handshakeMs));
    QObject::connect(&version, &QDBusPendingCallWatcher::finished, &wait, [&] {
        const QDBusMessage reply = version.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
            why = ext + " does not answer";
            wait.quit();
            return;
        }
        // An answer that is not a number converts to 0 and is turned down as a wrong version.
        const uint v = reply.arguments().front().toUInt();
        if (v != kProtocolVersion) {
            why = ext + " speaks version " + std::to_string(v) + ", this program " +
                  std::to_string(kProtocolVersion);
            wait.quit();
            return;
        }
        // Set before any position can be handled: OnPointerMoved drops positions until then, and
        // the wait would run out.
        m_started = true;
        m_bus.call(Method("WatchPointer"), QDBus::NoBlock);
    });
    const std::function<void()> listener = m_moved;
    m_moved = [&wait] { wait.quit(); };
    // One timer covers both steps: if the version takes 300 of 500 ms, about 200 are left for the
    // first position.
    timeout.start(handshakeMs);
    wait.exec();
    m_moved = listener;
    if (m_started && m_pointer && !m_gone) return {};
    if (why.empty())
        why = m_gone ? ext + " left the bus"
                     : ext + " sent no position within " + std::to_string(handshakeMs) + " ms";
    // With m_started false again, Present() is false and the destructor sends no second
    // UnwatchPointer.
    if (m_started) m_bus.call(Method("UnwatchPointer"), QDBus::NoBlock);
    m_started = false;
    m_bus.disconnect(Str(kBusName), Str(kObjectPath), Str(kInterface),
                     QStringLiteral("PointerMoved"), this, SLOT(OnPointerMoved(int, int)));
    m_watcher.reset();
    m_pointer.reset();
    return why;
}

void ShellExtension::OnPointerMoved(int x, int y) {
    if (m_gone || !m_started) return;
    // Stored before the listener runs, since the listener may read Pointer() at once.
    m_pointer = QPoint(x, y);
    if (m_moved) m_moved();
}

// m_gone is set first, so if several pending calls fail one after another the listener still runs
// once. During the handshake, before m_started, it just leaves the mark for Start to report.
void ShellExtension::Gone() {
    if (m_gone) return;
    m_gone = true;
    if (!m_started) return;
    m_watcher.reset();
    if (m_goneListener) m_goneListener();
}

// Without a working extension the call is dropped silently, so callers need no check of their own.
// The reply handler keeps the bare `method` pointer, which must therefore outlive the call, as the
// string literals passed below do.
void ShellExtension::Call(const char* method, const QList<QVariant>& args) {
    if (!Present()) return;
    QDBusMessage m = Method(method);
    m.setArguments(args);
    // Being a child of this object, the watcher is deleted with it, and a late reply finds no
    // handler to run.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(m), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this, method](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         if (!call->isError()) return;
                         // A shell that refuses the cat's pictures (no place
                         // for them, another program's cat) cannot show it.
                         purrl::log::Warn(std::string("the GNOME Shell extension refused ") +
                                          method + ": " + call->error().message().toStdString());
                         Gone();
                     });
}

// The C++ types of the arguments decide the D-Bus signature, here an unsigned id, two ints and a
// byte array. Messages arrive in the order sent, so a ShowImage may follow at once without waiting
// for an answer.
void ShellExtension::AddImage(std::uint32_t id, int width, int height, const QByteArray& argb32) {
    Call("AddImage", {QVariant::fromValue(uint(id)), width, height, argb32});
}

void ShellExtension::RemoveImage(std::uint32_t id) {
    Call("RemoveImage", {QVariant::fromValue(uint(id))});
}

void ShellExtension::ShowImage(std::uint32_t id, double x, double y, double scale) {
    Call("ShowImage", {QVariant::fromValue(uint(id)), x, y, scale});
}

void ShellExtension::HideImage() {
    Call("HideImage", {});
}

}  // namespace platform::window::gnome
