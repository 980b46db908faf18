/*
 * Turns a module's resource bytes into icon handles and C strings: icons are looked up once and
 * then served from a mutex-guarded cache, while strings are read from the module and copied out on
 * each call.
 */
#include "platform/window/icon.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::window {

HICON LoadIconA(const platform::module::Module* module, UINT id) {
    if (!module) return nullptr;
    // Handles are shared, like the platform's: one record per module and id,
    // kept for the whole run.
    static std::mutex lock;
    static std::map<std::pair<const platform::module::Module*, UINT>, std::unique_ptr<IconResource>>
        loaded;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = loaded[{module, id}];
    if (!slot) {
        auto images = module->FindAll(platform::module::ResType::Icon, id);
        // The slot stays in the map as null, so a later request searches the module again.
        if (images.empty()) return nullptr;
        slot = std::make_unique<IconResource>(IconResource{module, id, std::move(images)});
    }
    return slot.get();
}

int LoadStringA(const platform::module::Module* module, UINT id, char* buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    buffer[0] = '\0';
    if (!module) return 0;
    auto bytes = module->FindResource(platform::module::ResType::String, id);
    if (!bytes) return 0;
    // With bufferMax 8, a 10-byte string is cut to 7 bytes and the zero goes to buffer[7].
    const std::size_t n =
        std::min<std::size_t>(bytes->size(), static_cast<std::size_t>(bufferMax - 1));
    std::memcpy(buffer, bytes->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace platform::window
