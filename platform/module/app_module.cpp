#include "platform/module/module.h"

// Provided by the generated resource table of res/.
namespace purrl::res {
std::span<const platform::module::ResourceEntry> EmbeddedResources();
}

namespace platform::module {

const Module* GetModuleHandleA(const char* name) {
    if (name != nullptr) return nullptr;
    static const Module app(purrl::res::EmbeddedResources());
    return &app;
}

}  // namespace platform::module
