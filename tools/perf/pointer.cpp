// Moves the X pointer for the measurements, the way a user's hand would:
// either jumping between two points every few hundred milliseconds (the cat
// never catches up), or gliding continuously along a loop inside a rectangle
// at a fixed number of motion events a second. It warps the pointer through
// the core protocol, which makes the server deliver ordinary motion events to
// the window below. On SIGTERM it prints how many moves it made and the rate
// it really reached, so a run can show that the motion was what it claims.
//   purrl_perf_pointer jump X1 Y1 X2 Y2 [PERIOD_MS]      default 300 ms
//   purrl_perf_pointer glide X Y WIDTH HEIGHT [RATE_HZ]  default 125 a second
#include <xcb/xcb.h>

#include <signal.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

double Seconds(const timespec& t) {
    return t.tv_sec + t.tv_nsec / 1e9;
}

void Advance(timespec* t, long ns) {
    t->tv_nsec += ns;
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        ++t->tv_sec;
    }
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s jump X1 Y1 X2 Y2 [PERIOD_MS]\n"
                 "       %s glide X Y WIDTH HEIGHT [RATE_HZ]\n",
                 self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return Usage(argv[0]);
    const bool glide = std::strcmp(argv[1], "glide") == 0;
    if (!glide && std::strcmp(argv[1], "jump") != 0) return Usage(argv[0]);
    const int a = std::atoi(argv[2]), b = std::atoi(argv[3]), c = std::atoi(argv[4]),
              d = std::atoi(argv[5]);
    const double arg = argc > 6 ? std::atof(argv[6]) : (glide ? 125.0 : 300.0);
    if (arg <= 0) return Usage(argv[0]);
    const long stepNs = glide ? static_cast<long>(1e9 / arg) : static_cast<long>(arg * 1e6);

    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    timespec start{}, next{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    next = start;
    long moves = 0;
    while (!g_stop && !xcb_connection_has_error(conn)) {
        int x, y;
        if (glide) {
            // A Lissajous loop: every move lands on a new pixel, and the
            // pointer sweeps the whole rectangle within a few seconds.
            const double t = moves * (stepNs / 1e9);
            x = a + static_cast<int>((c - 1) * (0.5 + 0.5 * std::sin(t * 1.3)));
            y = b + static_cast<int>((d - 1) * (0.5 + 0.5 * std::sin(t * 1.7 + 0.5)));
        } else {
            x = moves % 2 ? c : a;
            y = moves % 2 ? d : b;
        }
        xcb_warp_pointer(conn, XCB_WINDOW_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        xcb_flush(conn);
        ++moves;
        // Absolute deadlines, so the rate does not drift with the work done.
        Advance(&next, stepNs);
        while (!g_stop && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
        }
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double s = Seconds(end) - Seconds(start);
    std::printf("moves %ld seconds %.2f rate %.1f\n", moves, s, s > 0 ? moves / s : 0.0);
    xcb_disconnect(conn);
    return 0;
}
