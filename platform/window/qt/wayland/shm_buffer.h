// Pixels shared with the compositor: premultiplied ARGB in memory of a
// file of our own (memfd), mapped here and handed over once as a wl_shm
// pool. A buffer is busy from its attach until the compositor releases it;
// only a free one is drawn into. For this folder's sources only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace platform::window::wayland {

class ShmBuffer {
public:
    // width x height pixels; null when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t* Pixels() { return m_pixels; }
    const std::uint32_t* Pixels() const { return m_pixels; }
    // Before an attach: busy until released.
    wl_buffer* Take() {
        m_busy = true;
        return m_buffer;
    }
    bool Busy() const { return m_busy; }
    // Heard when the compositor releases it.
    void OnRelease(std::function<void()> released) { m_released = std::move(released); }

private:
    ShmBuffer() = default;

    int m_width = 0;
    int m_height = 0;
    std::size_t m_bytes = 0;
    std::uint32_t* m_pixels = nullptr;
    wl_buffer* m_buffer = nullptr;
    bool m_busy = false;
    std::function<void()> m_released;
};

}  // namespace platform::window::wayland
