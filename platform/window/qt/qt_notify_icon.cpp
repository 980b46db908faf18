#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/notify_icon.h"
#include "platform/window/qt/qt_icon.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/qt/x11/x11.h"

namespace platform::window {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// Qt puts the icon on a StatusNotifierItem host when a watcher with a
// registered host is on the session bus, and in the XEmbed tray otherwise.
bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(kWatcherService)) return false;
    QDBusInterface iface(kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
                         bus);
    return iface.property("IsStatusNotifierHostRegistered").toBool();
}

// Some tray is there: a StatusNotifierItem host, or an XEmbed tray on X11.
// Asked before any of Qt's own tray calls: Qt decides once in a process
// whether the D-Bus tray is there, so asking it while there is no tray at all
// would keep a host that appears later from being used.
bool AnyTrayPresent() {
    return StatusNotifierHostPresent() || x11::SystemTrayRunning();
}

// Hears of every way a tray comes or goes and then asks once whether one is
// there: the StatusNotifierItem watcher appearing, vanishing or changing
// owner on the session bus, a host registering with it or leaving it, and
// the XEmbed tray's own announcements. Between those nothing runs, so a
// program left running all day does not wake for its tray.
class TrayChanges {
public:
    explicit TrayChanges(std::function<void()> recheck) : m_xembed([this] { m_soon.start(); }) {
        m_soon.setSingleShot(true);
        m_soon.setInterval(0);  // one look for a burst of news
        QObject::connect(&m_soon, &QTimer::timeout, &m_soon, std::move(recheck));
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        m_service = std::make_unique<QDBusServiceWatcher>(kWatcherService, bus,
                                                          QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(m_service.get(), &QDBusServiceWatcher::serviceOwnerChanged, &m_soon,
                         [this] { m_soon.start(); });
        // The watcher's signals carry no arguments: the timer's own start()
        // slot takes them, which needs no slot of ours.
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus.connect(kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
                        QLatin1String(signal), &m_soon, SLOT(start()));
    }
    ~TrayChanges() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus.disconnect(kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
                           kWatcherService, QLatin1String(signal), &m_soon, SLOT(start()));
    }
    TrayChanges(const TrayChanges&) = delete;
    TrayChanges& operator=(const TrayChanges&) = delete;

private:
    QTimer m_soon;
    std::unique_ptr<QDBusServiceWatcher> m_service;
    x11::SystemTrayWatch m_xembed;
};

class QtNotifyArea : public NotifyArea {
public:
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& d) override {
        if (!QApplication::instance()) return FALSE;
        const Key key{d.hWnd, d.uID};
        auto it = m_icons.find(key);
        switch (message) {
            case NIM_ADD: {
                if (it != m_icons.end() || !AnyTrayPresent() ||
                    !QSystemTrayIcon::isSystemTrayAvailable())
                    return FALSE;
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
                m_icons.erase(it);
                return TRUE;
            default:
                return FALSE;
        }
    }

    BOOL SetIconMenu(const NOTIFYICONDATA& d, const Menu* popup, FrameWnd* owner) override {
        auto it = m_icons.find(Key{d.hWnd, d.uID});
        if (it == m_icons.end()) return FALSE;
        Entry& e = *it->second;
        // An XEmbed tray sends its context request and the program opens its
        // own popup; a menu handed to Qt there would open a second one.
        if (!e.sni) return FALSE;
        e.DropMenu();
        if (!popup) return TRUE;
        e.model = std::make_unique<Menu>(*popup);
        e.menu = new QMenu();
        Menu* model = e.model.get();
        QMenu* qmenu = e.menu;
        // The host asks for the menu's states just before it shows it: the
        // update handlers run then, as for any popup of the frame.
        BuildQMenu(qmenu, model, [owner](QMenu* q, Menu* m) {
            if (owner) owner->UpdatePopupUI(m);
            ApplyMenuStates(q, *m);
        });
        // A chosen item reaches the frame as the popup's choice does: posted
        // as a command, after the host's call has returned.
        for (QAction* a : qmenu->findChildren<QAction*>()) {
            const UINT id = ActionCommand(a);
            if (!id) continue;
            QObject::connect(a, &QAction::triggered, qmenu, [owner, id] {
                if (owner) owner->PostMessage(WM_COMMAND, id, 0);
            });
        }
        e.tray->setContextMenu(qmenu);
        return TRUE;
    }

    void WatchTray(MessageSink* sink, UINT message) override {
        if (!sink) return;
        if (message == 0) {
            m_watchers.erase(sink);
        } else {
            m_watchers[sink] = message;
        }
        if (m_watchers.empty() || !QApplication::instance()) {
            m_changes.reset();
            return;
        }
        if (m_changes) return;
        m_trayThere = AnyTrayPresent();
        m_changes = std::make_unique<TrayChanges>([this] { Recheck(); });
    }

private:
    using Key = std::pair<MessageSink*, UINT>;
    struct Entry {
        QPointer<QSystemTrayIcon> tray;
        QPointer<QMenu> menu;
        std::unique_ptr<Menu> model;
        bool sni = false;
        MessageSink* sink = nullptr;
        UINT id = 0;
        UINT callback = 0;

        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() {
            DropMenu();
            if (tray) {
                tray->disconnect();
                tray->hide();
                tray->deleteLater();
            }
        }
        void DropMenu() {
            if (tray) tray->setContextMenu(nullptr);
            // Later: the host's call that chose an item may still be on the
            // stack inside this menu. The model lives as long as the menu.
            if (menu) {
                QObject::connect(menu, &QObject::destroyed, [m = model.release()] { delete m; });
                menu->deleteLater();
            }
            menu = nullptr;
            model.reset();
        }
    };

    // A tray that came or went: the icons of one that went are gone with it
    // (Qt's would otherwise return by themselves beside the ones added anew),
    // and every window that asked hears of it.
    void Recheck() {
        const bool there = AnyTrayPresent();
        if (there == m_trayThere) return;
        m_trayThere = there;
        if (!there) m_icons.clear();
        const auto watchers = m_watchers;
        for (const auto& [sink, message] : watchers)
            sink->PostMessage(message, there ? TRUE : FALSE, 0);
    }

    static void Apply(Entry& e, const NOTIFYICONDATA& d) {
        e.id = d.uID;
        if (d.uFlags & NIF_MESSAGE) {
            e.sink = d.hWnd;
            e.callback = d.uCallbackMessage;
        }
        // The theme's name is the program's desktop id, as its icons are named.
        if (d.uFlags & NIF_ICON)
            e.tray->setIcon(ToNamedQIcon(d.hIcon, QGuiApplication::desktopFileName()));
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
    std::map<MessageSink*, UINT> m_watchers;
    std::unique_ptr<TrayChanges> m_changes;
    bool m_trayThere = false;
};

QtNotifyArea*& ToolkitArea() {
    static QtNotifyArea* area = nullptr;
    return area;
}

}  // namespace

// Made at the first use and ended with the toolkit's application object,
// never by the process's exit: the toolkit ends the process with exit() when
// the display goes away, and an area ended then would take its tray icons
// down after the toolkit's own state has gone.
NotifyArea& ToolkitNotifyArea() {
    QtNotifyArea*& area = ToolkitArea();
    if (!area) area = new QtNotifyArea;
    return *area;
}

void ReleaseToolkitNotifyArea() {
    delete std::exchange(ToolkitArea(), nullptr);
}

}  // namespace platform::window
