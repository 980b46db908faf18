// The desktop's helper on GNOME Shell under Wayland: Purrl!'s extension, as
// GNOME Shell's own Extensions interface reports it and turns it on.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <string>

#include "platform/window/native.h"
#include "platform/window/qt/gnome/shell_desktop.h"
#include "platform/window/qt/gnome/shell_extension.h"

namespace platform::window {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");

// GNOME Shell's states of an extension (its ExtensionState).
constexpr int kEnabled = 1;
constexpr int kError = 3;
constexpr int kOutOfDate = 4;

bool WaylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::string(type) == "wayland");
}

// The extension's folder where GNOME Shell looks: the user's own, then the
// system's.
bool InstalledOnDisk() {
    const QString sub =
        QStringLiteral("gnome-shell/extensions/") + QString::fromLatin1(gnome::kExtensionUuid);
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& d : dirs)
        if (QFileInfo::exists(d + '/' + sub + QStringLiteral("/metadata.json"))) return true;
    return false;
}

class ShellHelper : public NativeDesktopHelper {
public:
    HelperState State() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage get = QDBusMessage::createMethodCall(
            kShell, kShellPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << kExtensions << QStringLiteral("UserExtensionsEnabled");
        const QDBusMessage all = bus.call(get, QDBus::Block, 2000);
        if (all.type() != QDBusMessage::ReplyMessage) return HelperState::NoAnswer;
        if (!qvariant_cast<QDBusVariant>(all.arguments().value(0)).variant().toBool())
            return HelperState::AllOff;

        QDBusMessage info = QDBusMessage::createMethodCall(kShell, kShellPath, kExtensions,
                                                           QStringLiteral("GetExtensionInfo"));
        info << QString::fromLatin1(gnome::kExtensionUuid);
        const QDBusMessage r = bus.call(info, QDBus::Block, 2000);
        if (r.type() != QDBusMessage::ReplyMessage) return HelperState::NoAnswer;
        QVariantMap map;
        r.arguments().value(0).value<QDBusArgument>() >> map;
        if (map.isEmpty()) {
            // Unknown to the running shell: copied in since it started.
            return InstalledOnDisk() ? HelperState::NextLogin : HelperState::Missing;
        }
        const int state = map.value(QStringLiteral("state")).toInt();
        if (state == kEnabled) {
            // On, and this program not yet linked to it (turned on
            // elsewhere since): linked now, so desktop mode works.
            gnome::StartShellLink();
            return HelperState::On;
        }
        if (state == kError || state == kOutOfDate) return HelperState::Broken;
        return HelperState::Off;
    }

    bool TurnOn() override {
        QDBusMessage m = QDBusMessage::createMethodCall(kShell, kShellPath, kExtensions,
                                                        QStringLiteral("EnableExtension"));
        m << QString::fromLatin1(gnome::kExtensionUuid);
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
        if (r.type() != QDBusMessage::ReplyMessage || !r.arguments().value(0).toBool())
            return false;
        // The shell starts it at once; its bus name comes a moment later.
        QElapsedTimer t;
        t.start();
        std::string why;
        do {
            why = gnome::StartShellLink();
            if (why.empty()) return true;
            QEventLoop().processEvents(QEventLoop::AllEvents, 50);
        } while (t.elapsed() < 2000);
        return false;
    }

    bool OpenManager() override {
        // GNOME's Extensions app is started on the bus, as the desktop
        // starts it.
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Extensions"), QStringLiteral("/org/gnome/Extensions"),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        m << QVariantMap();
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
        return r.type() == QDBusMessage::ReplyMessage;
    }
};

}  // namespace

std::unique_ptr<NativeDesktopHelper> MakeNativeDesktopHelper() {
    // GNOME on X11 needs no helper: the X server gives both.
    if (!WaylandSession() || !gnome::ShellOnBus(QDBusConnection::sessionBus())) return nullptr;
    return std::make_unique<ShellHelper>();
}

}  // namespace platform::window
