/*
 * Runs a small Wayland server on its own thread and answers its clients through one generic
 * dispatcher instead of a handler table per interface. Offer announces a global, Bind hooks the
 * dispatcher to what a client binds, and Request creates the objects asked for, follows surfaces,
 * layers and buffers by request name, and destroys last. Once the thread runs, the lists and
 * options belong to it: the public commands pass a task through Run to Loop and wait until it is
 * done.
 */
#include "fake_compositor.h"

#include <wayland-server.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <future>

#include "viewporter-client-protocol.h"
// The protocol's C header has a parameter called namespace, a keyword in C++, so the word is
// replaced for this one include.
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace window_test {

// What a wl_surface has had attached.
struct FakeCompositor::Surface {
    wl_resource* surface = nullptr;
    // Null until get_layer_surface, and again once the layer resource is gone.
    wl_resource* layer = nullptr;
    // Keeps the automatic configure to one per surface; later commits send none.
    bool configured = false;
    // The buffer last attached; it becomes current at the next commit.
    wl_resource* pending = nullptr;
    wl_resource* current = nullptr;
};

// The data of a bind: it tells the static callback which compositor and interface are meant.
struct FakeCompositor::Global {
    FakeCompositor* owner;
    const wl_interface* iface;
    wl_global* global = nullptr;
};

struct FakeDispatch {
    // Called by libwayland for each request on a hooked resource; impl is the compositor given to
    // Hook. Requests are told apart by interface and message name, so opcodes are not needed.
    static int Request(const void* impl, void* target, std::uint32_t opcode, const wl_message* msg,
                       wl_argument* args) {
        (void)opcode;
        auto* f = static_cast<FakeCompositor*>(const_cast<void*>(impl));
        auto* res = static_cast<wl_resource*>(target);
        // Every new object of the request is made, with this dispatcher too.
        int arg = 0;
        wl_resource* made = nullptr;
        for (const char* s = msg->signature; *s; ++s) {
            // Version digits and the nullable mark describe arguments but are none themselves, so
            // they must not advance arg. For get_layer_surface, "no?ous" puts the new layer at
            // args[0] and its surface at args[1].
            if (std::isdigit(static_cast<unsigned char>(*s)) || *s == '?') continue;
            if (*s == 'n') {
                made = wl_resource_create(wl_resource_get_client(res), msg->types[arg],
                                          wl_resource_get_version(res), args[arg].n);
                Hook(f, made);
            }
            ++arg;
        }
        const std::string_view iface = wl_resource_get_class(res);
        const std::string_view name = msg->name;
        if (iface == "wl_compositor" && name == "create_surface") {
            auto s = std::make_unique<FakeCompositor::Surface>();
            s->surface = made;
            f->m_surfaces.push_back(std::move(s));
        } else if (iface == "zwlr_layer_shell_v1" && name == "get_layer_surface") {
            // On the server side an object argument points to the start of its wl_resource, which
            // makes the cast valid.
            auto* surface = reinterpret_cast<wl_resource*>(args[1].o);
            if (auto* s = f->Find(surface)) s->layer = made;
            f->m_layers.push_back(made);
            // Runs on a destroy request and also when the client goes away, so no later event is
            // posted to a dead layer.
            wl_resource_set_destructor(made, [](wl_resource* r) {
                auto* fc = static_cast<FakeCompositor*>(wl_resource_get_user_data(r));
                fc->m_layers.erase(std::remove(fc->m_layers.begin(), fc->m_layers.end(), r),
                                   fc->m_layers.end());
                for (auto& s : fc->m_surfaces)
                    if (s->layer == r) s->layer = nullptr;
            });
        } else if (iface == "wl_surface" && name == "attach") {
            if (auto* s = f->Find(res)) s->pending = reinterpret_cast<wl_resource*>(args[0].o);
        } else if (iface == "wl_surface" && name == "commit") {
            if (auto* s = f->Find(res)) {
                // A buffer is released only when a different one takes its place: with A shown,
                // committing B releases A, while committing A again releases nothing.
                if (s->pending && s->current && s->current != s->pending)
                    wl_resource_post_event(s->current, 0 /* release */);
                if (s->pending) s->current = s->pending;
                // Cleared so that a commit without a new attach leaves the current buffer alone.
                s->pending = nullptr;
                if (s->layer && !s->configured && f->m_options.configure) {
                    s->configured = true;
                    // The size is logical: 640x480 at scale 2 is sent as 320x240.
                    wl_resource_post_event(s->layer, 0 /* configure */, f->m_serial++,
                                           f->m_options.width / f->m_options.scale,
                                           f->m_options.height / f->m_options.scale);
                }
            }
        }
        // Comes after the handling above because it frees res. A surface's entry is dropped first,
        // while res can still be compared.
        if (name == "destroy" || name == "release") {
            if (iface == "wl_surface") {
                f->m_surfaces.erase(
                    std::remove_if(f->m_surfaces.begin(), f->m_surfaces.end(),
                                   [res](const auto& s) { return s->surface == res; }),
                    f->m_surfaces.end());
            }
            wl_resource_destroy(res);
        }
        return 0;
    }

    static void Hook(FakeCompositor* f, wl_resource* r) {
        // The compositor is passed twice: as implementation for Request and as user data for the
        // destructors. The null clears any destructor already set, so set one only after Hook.
        wl_resource_set_dispatcher(r, &Request, f, f, nullptr);
    }

    static void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
        auto* g = static_cast<FakeCompositor::Global*>(data);
        wl_resource* r = wl_resource_create(client, g->iface, static_cast<int>(version), id);
        Hook(g->owner, r);
        if (g->iface == &wl_output_interface) {
            // Remembered so that SetScale can send the new state to it.
            g->owner->m_outputs.push_back(r);
            wl_resource_set_destructor(r, [](wl_resource* o) {
                auto* fc = static_cast<FakeCompositor*>(wl_resource_get_user_data(o));
                fc->m_outputs.erase(std::remove(fc->m_outputs.begin(), fc->m_outputs.end(), o),
                                    fc->m_outputs.end());
            });
            g->owner->SendOutput(r);
        }
    }
};

FakeCompositor::FakeCompositor(Options options) : m_options(options) {
    m_display = wl_display_create();
    const char* socket = wl_display_add_socket_auto(m_display);
    // Empty when no socket could be added.
    m_socket = socket ? socket : "";
    // libwayland serves wl_shm itself, so its pools and buffers never pass through Request.
    wl_display_init_shm(m_display);
    Offer(&wl_compositor_interface, 4);
    Offer(&wl_subcompositor_interface, 1);
    if (m_options.layerShell) Offer(&zwlr_layer_shell_v1_interface, 4);
    if (m_options.viewporter) Offer(&wp_viewporter_interface, 1);
    Offer(&wl_output_interface, 4);
    // Takes the global offered last, so the output's Offer has to stay directly above.
    m_output = m_globals.back()->global;
    // Started last: until here the display and the lists are used by the constructing thread
    // alone.
    m_thread = std::thread([this] { Loop(); });
}

FakeCompositor::~FakeCompositor() {
    m_stop = true;
    // Joined before the display is touched. Destroying the clients then still runs the resource
    // destructors, which edit lists that live until this body ends.
    m_thread.join();
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
}

void FakeCompositor::Offer(const wl_interface* iface, int version) {
    auto g = std::make_unique<Global>(Global{this, iface});
    // libwayland keeps this pointer for later binds; it stays good after the move because the
    // Global itself lives on the heap.
    g->global = wl_global_create(m_display, iface, version, g.get(), &FakeDispatch::Bind);
    m_globals.push_back(std::move(g));
}

void FakeCompositor::SendOutput(wl_resource* o) {
    wl_resource_post_event(o, 0 /* geometry */, 0, 0, 300, 200, 0, "Fake", "Output", 0);
    wl_resource_post_event(o, 1 /* mode */, 1u /* current */, m_options.width, m_options.height,
                           60000);
    // A client may have bound an older version, which must not get events it does not know. The
    // done event goes last, as it closes the batch.
    if (wl_resource_get_version(o) >= 2) wl_resource_post_event(o, 3 /* scale */, m_options.scale);
    if (wl_resource_get_version(o) >= 4) wl_resource_post_event(o, 4 /* name */, "FAKE-1");
    if (wl_resource_get_version(o) >= 2) wl_resource_post_event(o, 2 /* done */);
}

// Null for a resource that is not a known surface.
FakeCompositor::Surface* FakeCompositor::Find(wl_resource* surface) {
    for (auto& s : m_surfaces)
        if (s->surface == surface) return s.get();
    return nullptr;
}

void FakeCompositor::Loop() {
    wl_event_loop* loop = wl_display_get_event_loop(m_display);
    while (!m_stop) {
        // Waits 10 ms at most, so a stop or a queued task is noticed soon without waking the loop.
        wl_event_loop_dispatch(loop, 10);
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock but run outside it, so a task never holds up a caller that
            // is queueing another.
            tasks.swap(m_tasks);
        }
        for (auto& t : tasks) t();
        wl_display_flush_clients(m_display);
    }
}

// Needs the loop running, and must not be called from a task: the server thread would wait for
// itself. Waiting also keeps the locals captured by reference alive until the task has used them.
void FakeCompositor::Run(std::function<void()> task) {
    std::promise<void> done;
    auto finished = done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back([&] {
            task();
            done.set_value();
        });
    }
    finished.wait();
}

void FakeCompositor::SetScale(int scale) {
    Run([this, scale] {
        // Set before SendOutput, which reads it. The mode in pixels stays the same and only the
        // logical size changes.
        m_options.scale = scale;
        for (wl_resource* o : m_outputs) SendOutput(o);
        // The layer surfaces take the output's new logical size.
        for (auto& s : m_surfaces)
            if (s->layer)
                wl_resource_post_event(s->layer, 0, m_serial++, m_options.width / scale,
                                       m_options.height / scale);
    });
}

void FakeCompositor::RemoveOutput() {
    Run([this] {
        // A second call finds no output and does nothing.
        if (!m_output) return;
        for (auto& s : m_surfaces)
            if (s->layer) wl_resource_post_event(s->layer, 1 /* closed */);
        // Withdraws the global only; outputs already bound stay in m_outputs until their clients
        // let go of them.
        wl_global_destroy(m_output);
        m_output = nullptr;
    });
}

// Only sends the event: a layer still counts in LayerSurfaces until its client destroys it.
void FakeCompositor::CloseLayers() {
    Run([this] {
        for (auto& s : m_surfaces)
            if (s->layer) wl_resource_post_event(s->layer, 1 /* closed */);
    });
}

void FakeCompositor::DropClients() {
    Run([this] {
        std::vector<wl_client*> all;
        wl_client* c;
        // Collected first, because destroying a client takes it out of the list being walked.
        wl_client_for_each(c, wl_display_get_client_list(m_display)) all.push_back(c);
        for (wl_client* each : all) wl_client_destroy(each);
    });
}

// Counted on the server thread, so a request it has not dispatched yet is not included.
int FakeCompositor::LayerSurfaces() {
    int n = 0;
    Run([this, &n] { n = static_cast<int>(m_layers.size()); });
    return n;
}

}  // namespace window_test
