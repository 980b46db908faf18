#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QPointer>
#include <QSystemTrayIcon>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/window/notify_icon.h"
#include "platform/window/qt/qt_icon.h"

namespace platform::window {

UINT MouseMessageForTrayEvent(TrayEvent event, bool sniHost) {
    switch (event) {
        case TrayEvent::Context:
            return WM_RBUTTONUP;
        case TrayEvent::DoubleClick:
            return WM_LBUTTONDBLCLK;
        case TrayEvent::Trigger:
            // On an XEmbed tray a double click comes as Trigger, Trigger,
            // DoubleClick: the single clicks mean nothing of their own.
            return sniHost ? WM_LBUTTONDBLCLK : WM_LBUTTONUP;
        case TrayEvent::MiddleClick:
            return 0;
    }
    return 0;
}

namespace {

// Qt puts the icon on a StatusNotifierItem host when a watcher with a
// registered host is on the session bus, and in the XEmbed tray otherwise.
bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(watcher)) return false;
    QDBusInterface iface(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return iface.property("IsStatusNotifierHostRegistered").toBool();
}

class QtNotifyArea : public NotifyArea {
public:
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& d) override {
        if (!QApplication::instance()) return FALSE;
        const Key key{d.hWnd, d.uID};
        auto it = m_icons.find(key);
        switch (message) {
            case NIM_ADD: {
                if (it != m_icons.end() || !QSystemTrayIcon::isSystemTrayAvailable()) return FALSE;
                auto entry = std::make_unique<Entry>();
                entry->sni = StatusNotifierHostPresent();
                entry->tray = new QSystemTrayIcon();
                Apply(*entry, d);
                Entry* e = entry.get();
                QObject::connect(e->tray, &QSystemTrayIcon::activated, e->tray,
                                 [e](QSystemTrayIcon::ActivationReason r) { Deliver(*e, r); });
                e->tray->show();
                m_icons[key] = std::move(entry);
                return TRUE;
            }
            case NIM_MODIFY:
                if (it == m_icons.end()) return FALSE;
                Apply(*it->second, d);
                return TRUE;
            case NIM_DELETE:
                if (it == m_icons.end()) return FALSE;
                it->second->tray->disconnect();
                it->second->tray->hide();
                it->second->tray->deleteLater();
                m_icons.erase(it);
                return TRUE;
            default:
                return FALSE;
        }
    }

private:
    using Key = std::pair<MessageSink*, UINT>;
    struct Entry {
        QPointer<QSystemTrayIcon> tray;
        bool sni = false;
        MessageSink* sink = nullptr;
        UINT id = 0;
        UINT callback = 0;
    };

    static void Apply(Entry& e, const NOTIFYICONDATA& d) {
        e.id = d.uID;
        if (d.uFlags & NIF_MESSAGE) {
            e.sink = d.hWnd;
            e.callback = d.uCallbackMessage;
        }
        if (d.uFlags & NIF_ICON) e.tray->setIcon(ToQIcon(d.hIcon));
        if (d.uFlags & NIF_TIP) {
            const std::size_t n = strnlen(d.szTip, sizeof d.szTip);
            e.tray->setToolTip(QString::fromLocal8Bit(d.szTip, static_cast<qsizetype>(n)));
        }
    }

    static void Deliver(const Entry& e, QSystemTrayIcon::ActivationReason r) {
        TrayEvent ev;
        switch (r) {
            case QSystemTrayIcon::Context:
                ev = TrayEvent::Context;
                break;
            case QSystemTrayIcon::DoubleClick:
                ev = TrayEvent::DoubleClick;
                break;
            case QSystemTrayIcon::Trigger:
                ev = TrayEvent::Trigger;
                break;
            case QSystemTrayIcon::MiddleClick:
                ev = TrayEvent::MiddleClick;
                break;
            default:
                return;
        }
        const UINT mouse = MouseMessageForTrayEvent(ev, e.sni);
        // Posted, as the shell does: the host's signal returns before a
        // popup menu runs its own loop.
        if (mouse && e.sink && e.callback) e.sink->PostMessage(e.callback, e.id, mouse);
    }

    std::map<Key, std::unique_ptr<Entry>> m_icons;
};

NotifyArea*& Current() {
    static NotifyArea* current = nullptr;
    return current;
}

}  // namespace

NotifyArea& ToolkitNotifyArea() {
    static QtNotifyArea area;
    return area;
}

NotifyArea* SetNotifyArea(NotifyArea* area) {
    NotifyArea* previous = Current() ? Current() : &ToolkitNotifyArea();
    Current() = area;
    return previous;
}

BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATA* lpData) {
    if (!lpData || lpData->cbSize != 88) return FALSE;
    NotifyArea& area = Current() ? *Current() : ToolkitNotifyArea();
    return area.NotifyIcon(dwMessage, *lpData);
}

}  // namespace platform::window
