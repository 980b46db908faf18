/* The end-to-end tests' hands on a wlroots compositor, over its own
 * Wayland connection:
 *   wl_pointer move X Y W H    the compositor's real pointer to X,Y of an
 *                              output W x H (logical pixels), through the
 *                              virtual-pointer protocol
 *   wl_pointer click X Y W H   the same, then a left click there
 *   wl_pointer below LOG       a surface on the background layer over the
 *                              output, solid #2050A0, that writes each
 *                              press it gets as "press X Y" to LOG; runs
 *                              until killed
 *   wl_pointer window W H      an ordinary window (xdg-shell) of W x H,
 *                              solid #C03020, titled "purrl-test-window";
 *                              runs until killed
 * Every request is followed by a roundtrip before exit: a client that
 * leaves at once loses its last moves. Exit codes: 0 done, 1 failed,
 * 77 the compositor lacks a protocol. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

/* These are filled by global() while main waits in its first roundtrip. One the compositor does
   not advertise stays NULL, and main tests pointers, layer_shell and wm_base for that before using
   them, ending with code 77. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct zwlr_layer_shell_v1* layer_shell;
static struct zwlr_virtual_pointer_manager_v1* pointers;
static struct xdg_wm_base* wm_base;

static void global(void* data, struct wl_registry* r, uint32_t name, const char* iface,
                   uint32_t version) {
    (void)data;
    (void)version;
    /* Each interface is bound at a fixed version, which bounds the events its listener has to
       handle. Only the first seat is kept, so with several seats everything here works on the one
       announced first. */
    if (!strcmp(iface, wl_compositor_interface.name))
        compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(iface, wl_shm_interface.name))
        shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(iface, wl_seat_interface.name) && !seat)
        seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
    else if (!strcmp(iface, zwlr_layer_shell_v1_interface.name))
        layer_shell = wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 1);
    else if (!strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name))
        pointers = wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (!strcmp(iface, xdg_wm_base_interface.name))
        wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
}
/* Nothing here reacts to a global that goes away, but libwayland aborts on an event whose listener
   entry is NULL, so the empty handler has to stand. */
static void global_remove(void* data, struct wl_registry* r, uint32_t name) {
    (void)data;
    (void)r;
    (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

/* Timestamps for the virtual pointer's events, in milliseconds of a clock that does not jump when
   the wall time is set. The cast keeps the low 32 bits, so the value wraps after about 49.7 days. */
static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* A solid buffer of w x h. */
static struct wl_buffer* solid(int w, int h, uint32_t argb) {
    /* Four bytes a pixel: 200 x 100 gives 80000 bytes in rows of 800. The cast comes first so that
       the product is worked out in size_t and not in int. */
    size_t bytes = (size_t)w * h * 4;
    /* The compositor reads the pixels through this descriptor, so they have to live in a file that
       can be shared. A new memfd is empty, and writing to a mapping beyond the file's end raises
       SIGBUS, hence the ftruncate before the mmap. */
    int fd = memfd_create("wl-pointer", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)bytes) < 0) return NULL;
    uint32_t* p = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return NULL;
    for (size_t i = 0; i < (size_t)w * h; ++i) p[i] = argb;
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    struct wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
    /* The buffer keeps the pool's memory alive on the server side, so the pool can go at once. The
       mapping and the descriptor can go too: libwayland duplicates the descriptor when it queues
       the request. The caller owns the buffer returned. */
    wl_shm_pool_destroy(pool);
    munmap(p, bytes);
    close(fd);
    return b;
}

/* ---- below: the background layer that hears presses ---- */
static FILE* press_log;
/* Last known position in surface coordinates. Button events carry none, so p_enter and p_motion
   keep it here for p_button. */
static double pointer_x, pointer_y;
static void p_enter(void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* f, wl_fixed_t x,
                    wl_fixed_t y) {
    (void)d, (void)p, (void)s, (void)f;
    /* A pointer may enter and press without any motion between; without this the press would be
       logged at an old place. */
    pointer_x = wl_fixed_to_double(x);
    pointer_y = wl_fixed_to_double(y);
}
static void p_leave(void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* f) {
    (void)d, (void)p, (void)s, (void)f;
}
static void p_motion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y) {
    (void)d, (void)p, (void)t;
    pointer_x = wl_fixed_to_double(x);
    pointer_y = wl_fixed_to_double(y);
}
static void p_button(void* d, struct wl_pointer* p, uint32_t s, uint32_t t, uint32_t button,
                     uint32_t state) {
    (void)d, (void)p, (void)s, (void)t;
    /* Releases and other buttons are left out, so one click gives one line. The casts drop the
       fraction: 12.9 is logged as 12. */
    if (state == WL_POINTER_BUTTON_STATE_PRESSED && button == BTN_LEFT) {
        fprintf(press_log, "press %d %d\n", (int)pointer_x, (int)pointer_y);
        /* This mode runs until killed, and a killed process loses what stdio still holds; the
           flush lets a reader see each press at once. */
        fflush(press_log);
    }
}
static void p_axis(void* d, struct wl_pointer* p, uint32_t t, uint32_t a, wl_fixed_t v) {
    (void)d, (void)p, (void)t, (void)a, (void)v;
}
/* Bound at version 1: only these events come. */
static const struct wl_pointer_listener pointer_listener = {
    .enter = p_enter, .leave = p_leave, .motion = p_motion, .button = p_button, .axis = p_axis};

/* Without input devices the seat has no pointer until a virtual one
 * comes: the pointer is taken when the seat says it has one. */
static struct wl_pointer* pointer;
static void seat_caps(void* d, struct wl_seat* s, uint32_t caps) {
    (void)d;
    /* Capabilities are sent anew whenever they change, so this can run many times. The test of
       pointer avoids taking a second one while the first lives, and clearing it on loss lets the
       next device's pointer be taken. */
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer) {
        wl_pointer_destroy(pointer);
        pointer = NULL;
    }
}
static const struct wl_seat_listener seat_listener = {.capabilities = seat_caps};

static struct wl_surface* surface;
static void layer_configure(void* d, struct zwlr_layer_surface_v1* l, uint32_t serial, uint32_t w,
                            uint32_t h) {
    (void)d;
    /* Kept between calls: a configure with the same size attaches the same buffer again, and only
       a new size paints another. */
    static struct wl_buffer* buffer;
    static uint32_t bw, bh;
    /* The acknowledgement has to precede the commit below, which is then taken as the answer to
       this configure. */
    zwlr_layer_surface_v1_ack_configure(l, serial);
    if (!buffer || bw != w || bh != h) {
        if (buffer) wl_buffer_destroy(buffer);
        buffer = solid((int)w, (int)h, 0xFF2050A0);
        bw = w, bh = h;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, (int32_t)w, (int32_t)h);
    wl_surface_commit(surface);
}
static void layer_closed(void* d, struct zwlr_layer_surface_v1* l) {
    (void)d, (void)l;
    exit(0);
}
static const struct zwlr_layer_surface_v1_listener layer_listener = {layer_configure, layer_closed};

/* ---- window: an ordinary window ---- */
static int win_w, win_h;
static struct xdg_surface* xsurface;
/* A compositor may treat a window whose client does not answer pings as hung. */
static void ping(void* d, struct xdg_wm_base* b, uint32_t serial) {
    (void)d;
    xdg_wm_base_pong(b, serial);
}
static const struct xdg_wm_base_listener wm_listener = {ping};
static void top_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h,
                          struct wl_array* states) {
    (void)d, (void)t, (void)states;
    /* Zero means that the client may choose, so the size from the command line stands. After
       "window 300 200", a configure of 0 x 0 leaves 300 x 200, while 800 x 600 replaces it. */
    if (w > 0 && h > 0) win_w = w, win_h = h;
}
static void top_close(void* d, struct xdg_toplevel* t) {
    (void)d, (void)t;
    exit(0);
}
static const struct xdg_toplevel_listener top_listener = {.configure = top_configure,
                                                          .close = top_close};
/* This event closes a configure sequence: top_configure has already run and settled win_w and
   win_h. The first buffer attached here is what makes the window appear. */
static void xdg_configure(void* d, struct xdg_surface* x, uint32_t serial) {
    (void)d;
    xdg_surface_ack_configure(x, serial);
    wl_surface_attach(surface, solid(win_w, win_h, 0xFFC03020), 0, 0);
    wl_surface_damage(surface, 0, 0, win_w, win_h);
    wl_surface_commit(surface);
}
static const struct xdg_surface_listener xdg_listener = {xdg_configure};

int main(int argc, char** argv) {
    const char* usage = "usage: wl_pointer move|click X Y W H | below LOG | window W H\n";
    if (argc < 2) return fputs(usage, stderr), 1;
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) return fputs("wl_pointer: no Wayland compositor\n", stderr), 1;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The registry announces its globals before it answers the roundtrip, so global() has run for
       each of them when this returns. */
    wl_display_roundtrip(display);
    const char* mode = argv[1];
    if ((!strcmp(mode, "move") || !strcmp(mode, "click")) && argc == 6) {
        if (!pointers) return fputs("wl_pointer: no virtual pointer protocol\n", stderr), 77;
        struct zwlr_virtual_pointer_v1* p =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
        const uint32_t x = (uint32_t)atoi(argv[2]), y = (uint32_t)atoi(argv[3]);
        const uint32_t w = (uint32_t)atoi(argv[4]), h = (uint32_t)atoi(argv[5]);
        /* The position is a share of the extent given with it: X 960 of W 1920 is the middle,
           whatever the output's real size. The frame marks the end of the group of events. */
        zwlr_virtual_pointer_v1_motion_absolute(p, now_ms(), x, y, w, h);
        zwlr_virtual_pointer_v1_frame(p);
        if (!strcmp(mode, "click")) {
            /* A new pointer device: the clients take their wl_pointer for
             * it first, then hear where it is. */
            wl_display_roundtrip(display);
            /* A roundtrip shows only that the compositor has handled the requests. The clients
               under the pointer are other processes and need time of their own to take their
               wl_pointer. */
            usleep(300 * 1000);
            zwlr_virtual_pointer_v1_motion_absolute(p, now_ms(), x, y, w, h);
            zwlr_virtual_pointer_v1_frame(p);
            wl_display_roundtrip(display);
            zwlr_virtual_pointer_v1_button(p, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(p);
            /* Sends the press on its own before the release is queued. */
            wl_display_roundtrip(display);
            zwlr_virtual_pointer_v1_button(p, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(p);
        }
        wl_display_roundtrip(display);
        zwlr_virtual_pointer_v1_destroy(p);
        /* A second roundtrip, so that the destroy request also arrives before the connection
           closes. */
        wl_display_roundtrip(display);
        wl_display_disconnect(display);
        return 0;
    }
    if (!strcmp(mode, "below") && argc == 3) {
        if (!layer_shell) return fputs("wl_pointer: no layer shell\n", stderr), 77;
        /* Append mode keeps the lines that are already in the log. */
        press_log = fopen(argv[2], "a");
        if (!press_log) return perror(argv[2]), 1;
        /* libwayland drops events for an object without a listener, so this is set before events
           are dispatched again; seat_caps then takes the pointer. */
        wl_seat_add_listener(seat, &seat_listener, NULL);
        surface = wl_compositor_create_surface(compositor);
        struct zwlr_layer_surface_v1* l = zwlr_layer_shell_v1_get_layer_surface(
            layer_shell, surface, NULL, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "purrl-test-below");
        zwlr_layer_surface_v1_set_anchor(l, 15);
        zwlr_layer_surface_v1_set_exclusive_zone(l, -1);
        zwlr_layer_surface_v1_add_listener(l, &layer_listener, NULL);
        /* A commit without a buffer asks for the first configure. Attaching one earlier is a
           protocol error, so the painting is left to layer_configure; no size is requested, and
           the one used comes with that event. */
        wl_surface_commit(surface);
    } else if (!strcmp(mode, "window") && argc == 4) {
        if (!wm_base) return fputs("wl_pointer: no xdg-shell\n", stderr), 77;
        win_w = atoi(argv[2]);
        win_h = atoi(argv[3]);
        xdg_wm_base_add_listener(wm_base, &wm_listener, NULL);
        surface = wl_compositor_create_surface(compositor);
        xsurface = xdg_wm_base_get_xdg_surface(wm_base, surface);
        xdg_surface_add_listener(xsurface, &xdg_listener, NULL);
        struct xdg_toplevel* top = xdg_surface_get_toplevel(xsurface);
        xdg_toplevel_add_listener(top, &top_listener, NULL);
        xdg_toplevel_set_title(top, "purrl-test-window");
        /* As with the layer surface, this empty commit starts the configure exchange, and
           xdg_configure attaches the first buffer. */
        wl_surface_commit(surface);
    } else {
        return fputs(usage, stderr), 1;
    }
    /* All further work happens in the listeners called from here. Dispatch also flushes queued
       requests, and it returns -1 once the connection fails, which ends the loop. */
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
