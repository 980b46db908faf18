// A Wayland compositor in the test process, for the desktop surface's tests
// without a real one: it offers the globals it is told to, takes every
// request of every interface without looking (new objects are made, a
// destructor destroys), configures a layer surface at its first commit (or
// never), releases a buffer when the next one is committed, and on command
// scales or removes its one output, closes the layer surfaces or drops
// every client. Its own thread runs it; WAYLAND_DISPLAY names its socket.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_global;
struct wl_interface;
struct wl_resource;

namespace window_test {

class FakeCompositor {
public:
    struct Options {
        bool layerShell = true;
        bool viewporter = true;
        bool configure = true;  // answer a layer surface's first commit
        int width = 640;
        int height = 480;
        int scale = 1;
    };
    explicit FakeCompositor(Options options);
    ~FakeCompositor();

    // Its socket's name (in XDG_RUNTIME_DIR).
    const std::string& Socket() const { return m_socket; }

    // Run on the compositor's thread, waited for.
    void SetScale(int scale);
    void RemoveOutput();
    void CloseLayers();
    void DropClients();
    int LayerSurfaces();

private:
    friend struct FakeDispatch;
    struct Surface;
    struct Global;
    void Run(std::function<void()> task);
    void Loop();
    Surface* Find(wl_resource* surface);
    void Offer(const wl_interface* iface, int version);
    void SendOutput(wl_resource* output);

    Options m_options;
    std::string m_socket;
    wl_display* m_display = nullptr;
    wl_global* m_output = nullptr;
    std::vector<wl_resource*> m_outputs;  // bound
    std::vector<wl_resource*> m_layers;   // alive
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    std::vector<std::unique_ptr<Global>> m_globals;
    std::uint32_t m_serial = 1;

    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace window_test
