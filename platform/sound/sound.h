// Wave playback for the cat's miaows: PlaySoundA with its resource and file
// forms, asynchronous, replacing a sound still playing, reporting at once
// whether playback started, and silent on every failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"

namespace platform::sound {

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_PURGE = 0x0040;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

// The sound output of the process. PlaySoundA finds the wave (resource
// "WAVE" by name in the module, or a file by name), checks it, and starts it.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Non-zero when playback started. A null name stops what plays.
    virtual BOOL PlaySoundA(const char* sound, const platform::module::Module* module,
                            DWORD flags) = 0;
};

// SDL2's audio subsystem; opening the device fails cleanly without one.
std::unique_ptr<SoundOutput> CreateSdlSoundOutput();

}  // namespace platform::sound
