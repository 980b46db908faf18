/*
 * Backs one wl_buffer with an anonymous memory file that is mapped here as well, so drawing
 * through the mapping changes the very pages the compositor reads. Make checks the size, builds
 * file, mapping and buffer in turn, and gives back what it has taken if a system call fails. The
 * release event then clears the busy flag that Take sets.
 */
#include "platform/window/qt/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <limits>

namespace platform::window::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
    // The byte count must fit the signed 32-bit pool size: 23170 x 23170 passes, 23171 x 23171 is
    // refused.
    if (!shm || width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > std::numeric_limits<std::int32_t>::max() / 4)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("purrl-desktop", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) < 0) {
        close(fd);
        return nullptr;
    }
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> b(new ShmBuffer);
    b->m_width = width;
    b->m_height = height;
    b->m_bytes = bytes;
    b->m_pixels = static_cast<std::uint32_t*>(map);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    b->m_buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory; the pool and our descriptor go.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener kRelease{[](void* data, wl_buffer*) {
        auto* self = static_cast<ShmBuffer*>(data);
        // Cleared before the callback, which may therefore take the buffer again at once.
        self->m_busy = false;
        if (self->m_released) self->m_released();
    }};
    wl_buffer_add_listener(b->m_buffer, &kRelease, b.get());
    return b;
}

ShmBuffer::~ShmBuffer() {
    if (m_buffer) wl_buffer_destroy(m_buffer);
    if (m_pixels) munmap(m_pixels, m_bytes);
}

}  // namespace platform::window::wayland
