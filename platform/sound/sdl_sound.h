// PlaySoundA on SDL2's audio subsystem.
//
// The device is opened when a sound starts and closed again a moment after the
// last one ends. An open SDL2 device keeps its mixing thread running and keeps
// feeding silence to the output even while paused: measured here, a paused
// device on the disk driver still wrote 3.0 s of silence in 3 s, and an idle
// open device (paused or not) cost 2 to 4 ms of CPU a second before any sound
// server's share. A companion that miaows a few times an hour would pay that
// all day and keep the sound card from suspending. Reopening costs a few
// milliseconds per sound; the short linger lets a burst of sounds (the Sound
// dialog's previews) share one opening.
//
// SDL is initialised on the first sound. A failed initialisation or device
// opening is not remembered: the next call tries again, so a sound server that
// comes up after the program (or a headset plugged in later) is used. The
// application asks only once when the first attempt fails, so the retry costs
// nothing in the usual case.
//
// The wave is converted to the device format while it plays, a few kilobytes
// at a time, so even a long 8 kHz file never grows into a large buffer.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <SDL.h>

#include "platform/sound/sound.h"

namespace platform::sound {

// What the device is asked for; SDL may choose another rate.
inline constexpr int kDeviceRate = 48000;
inline constexpr int kDeviceChannels = 2;
inline constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
inline constexpr std::chrono::milliseconds kDefaultLinger{500};

class SdlSoundOutput final : public SoundOutput {
public:
    explicit SdlSoundOutput(std::chrono::milliseconds linger = kDefaultLinger);
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    BOOL PlaySoundA(const char* sound, const platform::module::Module* module,
                    DWORD flags) override;

    // True while the audio device is open.
    bool IsDeviceOpen();
    // Waits until the device has been closed after the last sound (tests,
    // shutdown without cutting a sound off); false if the time ran out.
    bool WaitUntilClosed(std::chrono::milliseconds timeout);

private:
    struct Playback;

    static void SDLCALL FillAudio(void* self, Uint8* out, int len);
    bool OpenDeviceLocked();
    void CloseDeviceLocked();
    // Replaces what plays (nothing for a null playback) under the device lock.
    void SwapPlaybackLocked(std::unique_ptr<Playback>& next);
    void CloserThread();

    const std::chrono::milliseconds m_linger;
    std::mutex m_mutex;  // guards everything below except what FillAudio uses
    std::condition_variable m_cv;
    bool m_bSdlReady = false;
    bool m_bQuit = false;
    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
    std::uint64_t m_nGeneration = 0;  // counts the sounds started
    std::chrono::steady_clock::time_point m_closeAt{};
    std::thread m_closer;

    // Used by FillAudio on SDL's audio thread, under SDL's device lock.
    std::unique_ptr<Playback> m_pPlayback;
    std::atomic<bool> m_bDrained{true};  // the last sample has been handed over
};

}  // namespace platform::sound
