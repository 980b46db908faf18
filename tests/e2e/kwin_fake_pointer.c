/* The end-to-end tests' hands on KWin: its real pointer, moved through
 * KWin's fake-input protocol (the compositor must allow it, as
 * KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 does).
 *   kwin_fake_pointer move X Y                 to X,Y (logical pixels)
 *   kwin_fake_pointer sweep X0 Y0 X1 Y1 N      N steps from one to the
 *                                              other, 8 ms apart (125 Hz)
 *   kwin_fake_pointer click X Y                there, then a left click
 * Ends with a roundtrip: a client that leaves at once loses its last
 * moves. Exit codes: 0 done, 1 failed, 77 no fake input offered. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

static void move_to(double x, double y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
}

static void nap_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: kwin_fake_pointer move X Y | sweep X0 Y0 X1 Y1 N | click X Y\n");
        return 1;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "kwin_fake_pointer: the compositor offers no fake input\n");
        return 77;
    }
    org_kde_kwin_fake_input_authenticate(fake, "purrl tests", "moves the pointer for a test");
    const char* what = argv[1];
    if (strcmp(what, "move") == 0 || strcmp(what, "click") == 0) {
        move_to(atof(argv[2]), atof(argv[3]));
        if (strcmp(what, "click") == 0) {
            wl_display_roundtrip(display);
            nap_ms(50);
            org_kde_kwin_fake_input_button(fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            nap_ms(30);
            org_kde_kwin_fake_input_button(fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        }
    } else if (strcmp(what, "sweep") == 0 && argc == 7) {
        const double x0 = atof(argv[2]), y0 = atof(argv[3]);
        const double x1 = atof(argv[4]), y1 = atof(argv[5]);
        const int n = atoi(argv[6]);
        for (int i = 1; i <= n; ++i) {
            move_to(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
            wl_display_flush(display);
            nap_ms(8);
        }
    } else {
        fprintf(stderr, "kwin_fake_pointer: unknown command %s\n", what);
        return 1;
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
