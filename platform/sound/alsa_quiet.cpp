#include "platform/sound/alsa_quiet.h"

#include <dlfcn.h>

namespace platform::sound {

namespace {

// ALSA's snd_lib_error_handler_t.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));

}  // namespace

void QuietAlsaDiagnostics() {
    // Loaded at run time, as SDL loads it: no link dependency on ALSA. The
    // handle is kept for the whole run, so the library (and the handler set
    // in it) stays while SDL opens and closes its own handles.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return;
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&IgnoreAlsaError);
}

}  // namespace platform::sound
