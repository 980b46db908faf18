// Icon and string resources of a module, as windows and the notification
// icon take them. An icon handle names one icon resource (all its sizes); it
// stays valid for the whole run and needs no release.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"

namespace platform::window {

struct IconResource {
    const platform::module::Module* module = nullptr;
    UINT id = 0;
    std::vector<platform::module::Bytes> images;  // PNG images, one per size
};
using HICON = const IconResource*;

// Null when the module holds no icon of that id.
HICON LoadIconA(const platform::module::Module* module, UINT id);

// Copies string resource `id` into buffer (at most bufferMax - 1 bytes, then a
// terminating zero) and returns the number of bytes copied; 0 when the string
// is missing (the buffer then holds an empty string).
int LoadStringA(const platform::module::Module* module, UINT id, char* buffer, int bufferMax);

}  // namespace platform::window
