// Times a program from exec to its first frame that shows white pixels (the
// cat's body, or the floor's square): starts the command, then grabs the
// named top-level window (or the whole screen) from the X server as fast as
// it can answer, until enough pure white pixels appear. Prints the time in
// milliseconds, the time the window first became grabbable, and the mean
// time between two looks, which is the method's resolution.
//   purrl_perf_firstframe [--name TITLE | --root] [--skip-top N] [--skip-bottom N]
//                         [--min-pixels N] [--timeout-ms N] -- COMMAND ARGS...
// The command is ended with SIGTERM once the frame is seen.
#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::string PropertyText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!r || r->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Window managers reparent clients into frames: look two levels down.
xcb_window_t FindByName(xcb_connection_t* c, xcb_window_t parent, const std::string& title,
                        xcb_atom_t netName, int depth) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr),
                                       &std::free);
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i) {
        if (PropertyText(c, kids[i], netName) == title ||
            PropertyText(c, kids[i], XCB_ATOM_WM_NAME) == title)
            return kids[i];
        if (depth > 1) {
            const xcb_window_t w = FindByName(c, kids[i], title, netName, depth - 1);
            if (w != XCB_WINDOW_NONE) return w;
        }
    }
    return XCB_WINDOW_NONE;
}

// White pixels of the window's visible image between the skipped bands; -1
// while the window cannot be grabbed (not yet mapped).
long CountWhite(xcb_connection_t* c, xcb_window_t w, int skipTop, int skipBottom) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr),
                                      &std::free);
    if (!g || g->depth < 24) return -1;
    Reply<xcb_get_image_reply_t> img(
        xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
            nullptr),
        &std::free);
    if (!img) return -1;
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img.get()));
    const int len = xcb_get_image_data_length(img.get()) / 4;
    if (len < g->width * g->height) return -1;
    long white = 0;
    for (int y = skipTop; y < g->height - skipBottom; ++y)
        for (int x = 0; x < g->width; ++x)
            if ((px[y * g->width + x] & 0xFFFFFFu) == 0xFFFFFFu) ++white;
    return white;
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    bool root = false;
    int skipTop = 0, skipBottom = 0;
    long minPixels = 40;
    double timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--root")
            root = true;
        else if (a == "--name" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--skip-top" && i + 1 < argc)
            skipTop = std::atoi(argv[++i]);
        else if (a == "--skip-bottom" && i + 1 < argc)
            skipBottom = std::atoi(argv[++i]);
        else if (a == "--min-pixels" && i + 1 < argc)
            minPixels = std::atol(argv[++i]);
        else if (a == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (i >= argc || (title.empty() && !root)) {
        std::fprintf(stderr, "usage: %s [--name TITLE | --root] [options] -- COMMAND...\n",
                     argv[0]);
        return 2;
    }

    // Connected before the clock starts, so only the program's own start counts.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t rootWin = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }

    xcb_window_t w = root ? rootWin : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    double tMapped = -1, tFrame = -1;
    long polls = 0;
    while (NowMs() - t0 < timeoutMs) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program exited before its first frame\n");
            return 1;
        }
        if (w == XCB_WINDOW_NONE) w = FindByName(c, rootWin, title, netName, 3);
        if (w != XCB_WINDOW_NONE) {
            const long white = CountWhite(c, w, skipTop, skipBottom);
            if (white >= 0) {
                if (tMapped < 0) tMapped = NowMs() - t0;
                if (white >= minPixels) {
                    tFrame = NowMs() - t0;
                    break;
                }
            }
        }
        ++polls;
        usleep(1000);
    }
    // A program that does not end within a few seconds of SIGTERM is killed.
    kill(pid, SIGTERM);
    int status = 0;
    for (int k = 0; k < 500 && waitpid(pid, &status, WNOHANG) != pid; ++k) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    xcb_disconnect(c);
    if (tFrame < 0) {
        std::fprintf(stderr, "no frame with white pixels seen\n");
        return 1;
    }
    // The mean time between two looks at the screen bounds the error.
    const double resolution = tFrame / static_cast<double>(polls + 1);
    std::printf("first_frame_ms %.1f window_ms %.1f poll_interval_ms %.2f\n", tFrame, tMapped,
                resolution);
    return 0;
}
