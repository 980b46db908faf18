/*
 * Tests whether the compositor can carry a desktop surface, and makes the real one.
 * ProbeLayerShell opens a connection of its own, checks for the globals it needs, then commits a
 * trial surface and runs DispatchUntil until the listener hears a configure or a close, or the
 * time is up. Listener and loop share a State on the probe's stack, so the trial surface must be
 * destroyed before the function returns.
 */
#include "platform/window/qt/wayland/layer_shell.h"

#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdlib>

#include "platform/window/qt/wayland/layer_surface.h"
#include "platform/window/qt/wayland/wayland_display.h"

// Last: it renames a keyword while it is read.
#include "platform/window/qt/wayland/layer_shell_protocol.h"

namespace platform::window::wayland {

namespace {

// How long a test surface may wait for its first configure.
constexpr auto kConfigureWithin = std::chrono::milliseconds(1000);

// Dispatches until `done` or the time is up; false when the connection failed.
bool DispatchUntil(wl_display* display, const bool& done,
                   std::chrono::steady_clock::time_point until) {
    // `done` refers to a flag that listeners set during dispatch, so each round sees its new
    // value. Running out of time returns true as well; the caller tells the cases apart by its own
    // flags.
    while (!done) {
        // A read can be prepared only while the queue is empty, so waiting events are dispatched
        // first, and these may already set `done`. Once prepared, it must end in a read or a
        // cancel, or other readers of the display would block.
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) return false;
        if (done) {
            wl_display_cancel_read(display);
            break;
        }
        // The compositor cannot answer requests that still sit in our buffer, so they go out
        // before the wait.
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        // On a timeout or an interrupting signal the read is given up, and the next round looks at
        // the clock.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            continue;
        }
        if (wl_display_read_events(display) < 0) return false;
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    return true;
}

}  // namespace

LayerProbe ProbeLayerShell() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (!socket || !*socket) return {false, "no WAYLAND_DISPLAY"};
    std::string why;
    const std::unique_ptr<Display> d = Display::Connect(&why);
    if (!d) return {false, why};
    if (!d->LayerShell()) return {false, "no zwlr_layer_shell_v1 in the compositor"};
    if (!d->Compositor()) return {false, "no wl_compositor in the compositor"};

    // A surface as the desktop's will be, on an output of the compositor's
    // choice: the compositor must take it and say how large it is.
    wl_surface* surface = wl_compositor_create_surface(d->Compositor());
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        d->LayerShell(), surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "purrl-probe");
    zwlr_layer_surface_v1_set_anchor(
        layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1 asks for the full output, ignoring the room panels reserve. With all four edges anchored,
    // the unset size is the compositor's to choose.
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    struct State {
        bool configured = false;
        bool closed = false;
        bool done = false;
    } state;
    static const zwlr_layer_surface_v1_listener kLayer{
        [](void* data, zwlr_layer_surface_v1* l, std::uint32_t serial, std::uint32_t,
           std::uint32_t) {
            auto* s = static_cast<State*>(data);
            zwlr_layer_surface_v1_ack_configure(l, serial);
            s->configured = s->done = true;
        },
        [](void* data, zwlr_layer_surface_v1*) {
            auto* s = static_cast<State*>(data);
            s->closed = s->done = true;
        },
    };
    zwlr_layer_surface_v1_add_listener(layer, &kLayer, &state);
    // This commit carries no buffer: the layer shell wants its configure acknowledged before one
    // is attached.
    wl_surface_commit(surface);
    const bool alive =
        DispatchUntil(d->Raw(), state.done, std::chrono::steady_clock::now() + kConfigureWithin);
    zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
    if (!alive) return {false, "the Wayland connection failed while testing the layer shell"};
    // A surface may be configured and then closed within the wait, so the close is looked at
    // first.
    if (state.closed) return {false, "the compositor closed the test surface"};
    if (!state.configured) return {false, "the test surface got no configure within 1 s"};
    return {true, ""};
}

std::unique_ptr<NativeDesktopSurface> MakeLayerDesktopSurface(Desktop& desktop, Window& surface) {
    return std::make_unique<LayerDesktopSurface>(desktop, surface);
}

}  // namespace platform::window::wayland
