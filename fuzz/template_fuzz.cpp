// Any text as a dialog or menu template: read whole or refused with a
// reason, never a crash; what is read holds only sizes a screen can have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/window/dialog/dialog_template.h"
#include "platform/window/menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto t = platform::window::ParseDialogTemplate(text, &error)) {
        if (t->cx <= 0 || t->cy <= 0 || t->cx > 10000 || t->cy > 10000) std::abort();
        for (const auto& c : t->controls)
            if (c.x < 0 || c.cx < 0 || c.cx > 10000 || c.id < -1) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (!platform::window::ParseMenuTemplate(text, &error) && error.empty()) std::abort();
    return 0;
}
