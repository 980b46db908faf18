// A Wayland connection of the program's own, beside the toolkit's (which
// stays on XWayland), with the globals the desktop surface needs and the
// outputs as the compositor describes them. It is dispatched from the
// toolkit's event loop: the display's socket in a notifier, events read
// only after prepare_read, requests flushed whenever the caller is done.
// For this folder's sources only.
#pragma once

#include <QPoint>
#include <QSize>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace platform::window::wayland {

class Display {
public:
    // One output, as its wl_output and xdg-output events describe it.
    struct Output {
        std::uint32_t global = 0;  // the registry's name for it
        wl_output* output = nullptr;
        zxdg_output_v1* xdg = nullptr;
        std::string name;   // "HEADLESS-1", "DP-2", ...
        QPoint position;    // logical
        QSize logicalSize;  // from xdg-output; else the mode over the scale
        QSize mode;         // the current mode in pixels, as the output is turned
        int scale = 1;
        std::int32_t transform = 0;
        bool done = false;  // described whole at least once
        Display* owner = nullptr;

        // Its pixels for the logical size, turned as it is shown.
        QSize Native() const;
        QSize Logical() const;
    };

    // Null, with the reason in `why`, when no compositor answers.
    static std::unique_ptr<Display> Connect(std::string* why);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    wl_display* Raw() const { return m_display; }
    wl_compositor* Compositor() const { return m_compositor; }
    wl_subcompositor* Subcompositor() const { return m_subcompositor; }
    wl_shm* Shm() const { return m_shm; }
    zwlr_layer_shell_v1* LayerShell() const { return m_layerShell; }
    wp_viewporter* Viewporter() const { return m_viewporter; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return m_outputs; }

    // Heard once an output is described whole, again whenever it changes,
    // and just before one goes.
    void OnOutputs(std::function<void(Output&)> changed, std::function<void(Output&)> gone);
    // From now on events are dispatched from the event loop; `broken` is
    // heard once, from the event loop, when the connection fails.
    void Attach(std::function<void(const std::string&)> broken);
    // Waits for the compositor to answer everything sent so far; false when
    // the connection failed.
    bool Roundtrip();
    // Hands what was sent to the compositor; a full socket is flushed when
    // it can take more.
    void Flush();
    bool Broken() const { return m_broken; }

private:
    Display() = default;
    void Readable();
    void Fail();
    std::string Error() const;
    void Changed(Output& o);

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* iface,
                       std::uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    void AddOutput(std::uint32_t name, std::uint32_t version);
    void DescribeLogically(Output& o);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_subcompositor* m_subcompositor = nullptr;
    wl_shm* m_shm = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    wp_viewporter* m_viewporter = nullptr;
    zxdg_output_manager_v1* m_xdgOutputs = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::function<void(Output&)> m_changed;
    std::function<void(Output&)> m_gone;
    std::function<void(const std::string&)> m_brokenHandler;
    std::unique_ptr<QSocketNotifier> m_read;
    std::unique_ptr<QSocketNotifier> m_write;
    bool m_broken = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace platform::window::wayland
