// Watches where the cat is drawn in a window, as quick screenshots would:
// every PERIOD_MS milliseconds it reads the window's pixels and prints the
// wall-clock time in milliseconds, how many pixels differ from the field's
// colour and their bounding box, until it is ended.
//   cat_watch WINDOW 0xRRGGBB PERIOD_MS    (DISPLAY from the environment)
// Each line: "MS COUNT WIDTH HEIGHT X Y" (a box of 0 x 0 when no pixel differs).
#include <xcb/xcb.h>

#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cat_watch WINDOW 0xRRGGBB PERIOD_MS\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto field = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0)) & 0xFFFFFFu;
    const long periodMs = std::strtol(argv[3], nullptr, 0);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) || periodMs <= 0) {
        std::fprintf(stderr, "cat_watch: cannot open the display\n");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!g_stop) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        if (!g) return 1;  // the window is gone
        const uint16_t w = g->width, h = g->height;
        std::free(g);
        const long long at = NowMs();
        xcb_get_image_reply_t* img = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, w, h, ~0u), nullptr);
        if (img && img->depth >= 24 && xcb_get_image_data_length(img) >= w * h * 4) {
            const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
            long count = 0;
            int left = w, top = h, right = -1, bottom = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((px[y * w + x] & 0xFFFFFFu) != field) {
                        ++count;
                        if (x < left) left = x;
                        if (x > right) right = x;
                        if (y < top) top = y;
                        if (y > bottom) bottom = y;
                    }
            if (count == 0)
                std::printf("%lld 0 0 0 0 0\n", at);
            else
                std::printf("%lld %ld %d %d %d %d\n", at, count, right - left + 1, bottom - top + 1,
                            left, top);
            std::fflush(stdout);
        }
        std::free(img);
        next.tv_nsec += periodMs * 1000000L;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    xcb_disconnect(c);
    return 0;
}
