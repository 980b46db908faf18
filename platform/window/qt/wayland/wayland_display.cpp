/*
 * Keeps a Wayland connection of its own and drives it from the Qt event loop. Connect binds the
 * globals it knows and waits two roundtrips; output events gather in an Output until Changed finds
 * the description complete and passes it on. Handlers are set with OnOutputs before Attach,
 * because Attach starts the socket notifiers and dispatches what is already queued. From then on
 * Readable reads, dispatches and flushes, while Flush arms the write notifier when the socket is
 * full. Errors end in Fail, which marks the connection broken, and reading, roundtrips and
 * flushing then do nothing.
 */
#include "platform/window/qt/wayland/wayland_display.h"

#include <wayland-client.h>

#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

// Last: it renames a keyword while it is read.
#include "platform/window/qt/wayland/layer_shell_protocol.h"

namespace platform::window::wayland {

namespace {

// Binding above the offered version is a protocol error, and above `wanted` could bring events the
// listeners here have no entry for. Offered 6 and wanted 4 binds 4; offered 3 binds 3.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* iface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, iface, std::min(offered, wanted)));
}

}  // namespace

QSize Display::Output::Native() const {
    // WL_OUTPUT_TRANSFORM_90, _270 and their flipped forms turn the mode.
    const bool turned = transform & 1;
    // The quarter turns have the odd values: a 1920 x 1080 mode becomes 1080 x 1920 under
    // transform 1 or 3 and stays as it is under 2.
    return turned ? mode.transposed() : mode;
}

QSize Display::Output::Logical() const {
    if (logicalSize.isValid() && !logicalSize.isEmpty()) return logicalSize;
    // Without xdg-output the size comes from the whole-number scale: 3840 x 2160 at scale 2 gives
    // 1920 x 1080.
    const int s = std::max(1, scale);
    const QSize n = Native();
    return {n.width() / s, n.height() / s};
}

std::unique_ptr<Display> Display::Connect(std::string* why) {
    std::unique_ptr<Display> d(new Display);
    d->m_display = wl_display_connect(nullptr);
    if (!d->m_display) {
        if (why) *why = std::string("no Wayland compositor answers: ") + std::strerror(errno);
        return nullptr;
    }
    static const wl_registry_listener kRegistry{&Display::Global, &Display::GlobalRemove};
    d->m_registry = wl_display_get_registry(d->m_display);
    wl_registry_add_listener(d->m_registry, &kRegistry, d.get());
    // The globals, then what the outputs say of themselves.
    if (!d->Roundtrip() || !d->Roundtrip()) {
        if (why) *why = "the Wayland connection failed: " + d->Error();
        return nullptr;
    }
    return d;
}

Display::~Display() {
    // The notifiers watch the descriptor that wl_display_disconnect closes, so they go first.
    m_read.reset();
    m_write.reset();
    for (auto& o : m_outputs) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        if (o->output) {
            // The release request exists only from a certain version on; for an older binding,
            // just the local proxy is dropped.
            if (wl_output_get_version(o->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(o->output);
            else
                wl_output_destroy(o->output);
        }
    }
    if (m_xdgOutputs) zxdg_output_manager_v1_destroy(m_xdgOutputs);
    if (m_viewporter) wp_viewporter_destroy(m_viewporter);
    if (m_layerShell) {
        if (zwlr_layer_shell_v1_get_version(m_layerShell) >=
            ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(m_layerShell);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_layerShell));
    }
    if (m_shm) wl_shm_destroy(m_shm);
    if (m_subcompositor) wl_subcompositor_destroy(m_subcompositor);
    if (m_compositor) wl_compositor_destroy(m_compositor);
    if (m_registry) wl_registry_destroy(m_registry);
    if (m_display) {
        // Sends the destroy requests queued above; on a broken connection there is no point.
        if (!m_broken) wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
}

void Display::Global(void* data, wl_registry* registry, std::uint32_t name, const char* iface,
                     std::uint32_t version) {
    auto* d = static_cast<Display*>(data);
    const std::string_view i(iface);
    // The first global of each kind is kept and later ones are ignored; outputs are the exception,
    // as each gets its own entry.
    if (i == wl_compositor_interface.name && !d->m_compositor) {
        d->m_compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (i == wl_subcompositor_interface.name && !d->m_subcompositor) {
        d->m_subcompositor =
            Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (i == wl_shm_interface.name && !d->m_shm) {
        d->m_shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (i == zwlr_layer_shell_v1_interface.name && !d->m_layerShell) {
        d->m_layerShell =
            Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (i == wp_viewporter_interface.name && !d->m_viewporter) {
        d->m_viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (i == zxdg_output_manager_v1_interface.name && !d->m_xdgOutputs) {
        d->m_xdgOutputs = Bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, 3);
        // Globals come in no fixed order: outputs announced before the manager are caught up on
        // here, later ones in AddOutput.
        for (auto& o : d->m_outputs) d->DescribeLogically(*o);
    } else if (i == wl_output_interface.name) {
        d->AddOutput(name, version);
    }
}

void Display::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* d = static_cast<Display*>(data);
    auto it = std::find_if(d->m_outputs.begin(), d->m_outputs.end(),
                           [name](const auto& o) { return o->global == name; });
    if (it == d->m_outputs.end()) return;
    // Taken off the list before the handler runs, so the handler finds a list without it, yet the
    // Output and its proxies live until the handler has returned.
    std::unique_ptr<Output> gone = std::move(*it);
    d->m_outputs.erase(it);
    // An output whose description never became complete was never announced, so its end is not
    // either.
    if (gone->done && d->m_gone) d->m_gone(*gone);
    if (gone->xdg) zxdg_output_v1_destroy(gone->xdg);
    if (wl_output_get_version(gone->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(gone->output);
    else
        wl_output_destroy(gone->output);
}

void Display::AddOutput(std::uint32_t name, std::uint32_t version) {
    auto o = std::make_unique<Output>();
    o->global = name;
    o->owner = this;
    o->output = Bind<wl_output>(m_registry, name, &wl_output_interface, version, 4);
    static const wl_output_listener kOutput{
        // geometry: the position is the compositor's; xdg-output's wins.
        [](void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
           std::int32_t, const char*, const char*, std::int32_t transform) {
            auto* o = static_cast<Output*>(data);
            if (!o->xdg) o->position = QPoint(x, y);
            o->transform = transform;
        },
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h,
           std::int32_t) {
            // An output may list several modes; only the current one counts.
            if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->mode = QSize(w, h);
        },
        // done: the whole description has come, or a change of it.
        [](void* data, wl_output*) {
            auto* o = static_cast<Output*>(data);
            o->owner->Changed(*o);
        },
        [](void* data, wl_output*, std::int32_t scale) {
            static_cast<Output*>(data)->scale = std::max(1, scale);
        },
        [](void* data, wl_output*, const char* name) {
            auto* o = static_cast<Output*>(data);
            if (o->name.empty()) o->name = name;
        },
        [](void*, wl_output*, const char*) {},
    };
    // The listener keeps a raw pointer. It stays valid as the list grows, because the vector holds
    // unique_ptrs and the Output itself does not move.
    wl_output_add_listener(o->output, &kOutput, o.get());
    m_outputs.push_back(std::move(o));
    if (m_xdgOutputs) DescribeLogically(*m_outputs.back());
}

void Display::DescribeLogically(Output& o) {
    // Allows one xdg_output per output, whichever caller comes first.
    if (o.xdg || !m_xdgOutputs) return;
    o.xdg = zxdg_output_manager_v1_get_xdg_output(m_xdgOutputs, o.output);
    static const zxdg_output_v1_listener kXdg{
        [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
            static_cast<Output*>(data)->position = QPoint(x, y);
        },
        [](void* data, zxdg_output_v1*, std::int32_t w, std::int32_t h) {
            static_cast<Output*>(data)->logicalSize = QSize(w, h);
        },
        // done (before version 3; wl_output's done says it since).
        [](void* data, zxdg_output_v1*) {
            auto* o = static_cast<Output*>(data);
            o->owner->Changed(*o);
        },
        [](void* data, zxdg_output_v1*, const char* name) {
            // Replaces a name that came from wl_output, which in turn fills only an empty one.
            static_cast<Output*>(data)->name = name;
        },
        [](void*, zxdg_output_v1*, const char*) {},
    };
    zxdg_output_v1_add_listener(o.xdg, &kXdg, &o);
}

// Both kinds of done event lead here, so the handler can be called several times for one output
// and must take each call as the full current state.
void Display::Changed(Output& o) {
    // Not yet whole: no mode, or xdg-output's logical size still to come.
    if (o.mode.isEmpty() || (o.xdg && o.logicalSize.isEmpty())) return;
    o.done = true;
    if (m_changed) m_changed(o);
}

// Nothing is replayed: outputs completed during Connect, when no handler was set, are not reported
// here. The handler hears of them only when they change again.
void Display::OnOutputs(std::function<void(Output&)> changed, std::function<void(Output&)> gone) {
    m_changed = std::move(changed);
    m_gone = std::move(gone);
}

void Display::Attach(std::function<void(const std::string&)> broken) {
    m_brokenHandler = std::move(broken);
    const int fd = wl_display_get_fd(m_display);
    m_read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_read.get(), &QSocketNotifier::activated, [this] { Readable(); });
    m_write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // A socket is writable nearly all the time, so this notifier would fire without pause; Flush
    // enables it while data is left over.
    m_write->setEnabled(false);
    QObject::connect(m_write.get(), &QSocketNotifier::activated, [this] { Flush(); });
    // Events read by a roundtrip before now wait in the queue.
    if (wl_display_dispatch_pending(m_display) < 0) Fail();
    // Requests made before now, or by handlers in the dispatch above, may still sit in the buffer.
    Flush();
}

void Display::Readable() {
    if (m_broken) return;
    // Events already queued go first; the socket is read only when none are.
    if (wl_display_prepare_read(m_display) == 0) {
        if (wl_display_read_events(m_display) < 0) return Fail();
    }
    if (wl_display_dispatch_pending(m_display) < 0) return Fail();
    Flush();
}

// Blocks until the compositor has answered, and runs listeners meanwhile, so output handlers can
// be called from inside it.
bool Display::Roundtrip() {
    if (m_broken) return false;
    if (wl_display_roundtrip(m_display) < 0) {
        Fail();
        return false;
    }
    return true;
}

void Display::Flush() {
    if (m_broken) return;
    if (wl_display_flush(m_display) >= 0) {
        // The notifiers do not exist before Attach, hence the check.
        if (m_write) m_write->setEnabled(false);
        return;
    }
    if (errno == EAGAIN) {
        // The socket is full: the rest goes once the compositor has read.
        if (m_write) m_write->setEnabled(true);
        return;
    }
    Fail();
}

void Display::Fail() {
    // Only the first failure is reported.
    if (m_broken) return;
    m_broken = true;
    if (m_read) m_read->setEnabled(false);
    if (m_write) m_write->setEnabled(false);
    // During Connect there is no handler yet; the reason goes out through its `why`.
    if (!m_brokenHandler) return;
    // The handler may end this connection: not from inside its own notifier.
    const std::string why = Error();
    // The text and the handler are copied into the lambda, which touches no member of this object
    // and stays silent once m_alive has gone.
    QTimer::singleShot(0, [alive = std::weak_ptr<int>(m_alive), handler = m_brokenHandler, why] {
        if (!alive.expired()) handler(why);
    });
}

std::string Display::Error() const {
    const int err = wl_display_get_error(m_display);
    if (err == EPROTO) {
        const wl_interface* iface = nullptr;
        std::uint32_t id = 0;
        // The code has a meaning only together with the interface, so both are named; the
        // interface can be null.
        const std::uint32_t code = wl_display_get_protocol_error(m_display, &iface, &id);
        return "protocol error " + std::to_string(code) + " on " +
               (iface ? iface->name : "an unknown object");
    }
    if (err == 0) return "the compositor closed it";
    return std::strerror(err);
}

}  // namespace platform::window::wayland
