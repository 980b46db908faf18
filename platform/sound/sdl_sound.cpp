#include "platform/sound/sdl_sound.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/sound/alsa_quiet.h"
#include "platform/sound/wave.h"
#include "platform/sound/wave_file.h"

namespace platform::sound {

// One sound being played: its bytes, its checked samples and the converter
// that turns them into the device format a few kilobytes at a time.
struct SdlSoundOutput::Playback {
    std::vector<std::uint8_t> owned;  // a file's bytes; empty for a resource
    Wave wave;
    std::size_t next = 0;  // first sample byte not yet handed to the converter
    SDL_AudioStream* stream = nullptr;
    bool padded = false;
    bool flushed = false;

    Playback() = default;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;
    ~Playback() {
        if (stream) SDL_FreeAudioStream(stream);
    }
};

namespace {

// Small enough to keep the converter's buffers small; a multiple of every
// block size the reader accepts.
constexpr std::size_t kConvertChunk = 4096;
// SDL 2.26's converter can drop up to its staging buffer (about 512 input
// frames) of a resampled sound's tail when it is flushed; measured here, 1024
// frames of trailing silence keep every sample of the sound itself.
constexpr int kTailPadFrames = 1024;
// How often the closer looks again when the audio thread is behind its estimate.
constexpr std::chrono::milliseconds kRecheck{50};

std::string Describe(const char* sound, bool resource) {
    return std::string(resource ? "sound resource \"" : "sound file \"") + sound + "\"";
}

// One line for a user at a terminal: that the cat stays silent, and why.
void LogSoundOff(const char* sdlError) {
    std::error_code ec;
    // With no sound server answering, SDL falls back to ALSA, whose failure
    // on a machine without any card reads like a fault of the program.
    const bool noCard = !std::filesystem::exists("/dev/snd", ec);
    purrl::log::Warn(std::string("sound is off: ") +
                     (noCard ? "this machine has no sound card and no sound server answered"
                             : "no sound output could be opened") +
                     " (" + sdlError + ")");
}

}  // namespace

SdlSoundOutput::SdlSoundOutput(std::chrono::milliseconds linger) : m_linger(linger) {}

SdlSoundOutput::~SdlSoundOutput() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_cv.notify_all();
    if (m_closer.joinable()) m_closer.join();
    std::lock_guard lock(m_mutex);
    CloseDeviceLocked();
    if (m_bSdlReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

BOOL SdlSoundOutput::PlaySoundA(const char* sound, const platform::module::Module* module,
                                DWORD flags) {
    if (sound == nullptr || (flags & SND_PURGE) != 0) {
        std::lock_guard lock(m_mutex);
        std::unique_ptr<Playback> none;
        SwapPlaybackLocked(none);
        return TRUE;
    }

    // Find and check the wave before touching what plays.
    auto next = std::make_unique<Playback>();
    const bool resource = (flags & SND_RESOURCE) == SND_RESOURCE;
    std::span<const std::uint8_t> bytes;
    std::string why;
    if (resource) {
        std::optional<platform::module::Bytes> found;
        if (module != nullptr) found = module->FindResource(platform::module::ResType::Wave, sound);
        if (found)
            bytes = *found;
        else
            why = module ? "no such wave resource" : "no module";
    } else if ((flags & SND_MEMORY) != 0) {
        // A bare pointer with no length cannot be read safely.
        why = "in-memory sounds are not supported";
    } else {
        // No sound aliases exist here, so a plain name is a file name too.
        if (auto file = ReadWaveFile(sound, &why)) {
            next->owned = std::move(*file);
            bytes = next->owned;
        }
    }
    std::optional<Wave> wave;
    if (why.empty()) {
        std::string_view reason;
        wave = ParseWave(bytes, &reason);
        if (!wave) why = reason;
    }

    std::unique_lock lock(m_mutex);
    if (!wave) {
        // The newest request decides what plays, even when it fails.
        std::unique_ptr<Playback> none;
        SwapPlaybackLocked(none);
        purrl::log::Warn(Describe(sound, resource) + " not played: " + why);
        return FALSE;
    }
    if (!OpenDeviceLocked()) return FALSE;
    const WaveFormat& f = wave->format;
    next->wave = *wave;
    next->stream = SDL_NewAudioStream(f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB,
                                      static_cast<Uint8>(f.channels), f.samplesPerSec,
                                      m_spec.format, m_spec.channels, m_spec.freq);
    if (next->stream == nullptr) {
        purrl::log::Warn(Describe(sound, resource) + " not played: " + SDL_GetError());
        std::unique_ptr<Playback> none;
        SwapPlaybackLocked(none);
        return FALSE;
    }
    const auto frames = static_cast<std::int64_t>(wave->samples.size() / f.BlockAlign());
    const std::chrono::milliseconds length{frames * 1000 / f.samplesPerSec};
    SwapPlaybackLocked(next);
    SDL_PauseAudioDevice(m_device, 0);
    const std::uint64_t mine = ++m_nGeneration;
    m_closeAt = std::chrono::steady_clock::now() + length + m_linger;
    if (!m_closer.joinable()) m_closer = std::thread(&SdlSoundOutput::CloserThread, this);
    lock.unlock();
    m_cv.notify_all();
    next.reset();  // the sound it replaced, freed outside every lock

    if ((flags & SND_ASYNC) == 0) {
        // Synchronous: return once this sound has been handed to the device,
        // or has been replaced or stopped by another thread.
        lock.lock();
        while (!m_bQuit && m_device != 0 && m_nGeneration == mine && !m_bDrained)
            m_cv.wait_for(lock, std::chrono::milliseconds(10));
    }
    return TRUE;
}

bool SdlSoundOutput::IsDeviceOpen() {
    std::lock_guard lock(m_mutex);
    return m_device != 0;
}

bool SdlSoundOutput::WaitUntilClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [this] { return m_device == 0; });
}

bool SdlSoundOutput::OpenDeviceLocked() {
    if (m_device != 0) return true;
    if (!m_bSdlReady) {
        // Without this SDL installs its own SIGINT/SIGTERM handlers and the
        // program's orderly shutdown on those signals never runs.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // How the sound server lists the stream; environment settings win.
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Purrl!");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Cat sounds");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "event");
        QuietAlsaDiagnostics();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogSoundOff(SDL_GetError());
            return false;
        }
        m_bSdlReady = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = kDeviceFormat;
    want.channels = kDeviceChannels;
    want.samples = 1024;  // about 21 ms: short enough that a replaced sound stops at once
    want.callback = &SdlSoundOutput::FillAudio;
    want.userdata = this;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        LogSoundOff(SDL_GetError());
        return false;
    }
    return true;
}

void SdlSoundOutput::CloseDeviceLocked() {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);  // joins the audio thread: FillAudio is done
    m_device = 0;
    m_pPlayback.reset();
    m_bDrained = true;
    m_cv.notify_all();
}

void SdlSoundOutput::SwapPlaybackLocked(std::unique_ptr<Playback>& next) {
    if (m_device != 0) SDL_LockAudioDevice(m_device);
    m_pPlayback.swap(next);
    m_bDrained = (m_pPlayback == nullptr);
    if (m_device != 0) SDL_UnlockAudioDevice(m_device);
    if (m_pPlayback == nullptr) {
        // Nothing left to play: the closer need not wait for the old sound's end.
        m_closeAt = std::chrono::steady_clock::now() + m_linger;
        m_cv.notify_all();
    }
}

void SDLCALL SdlSoundOutput::FillAudio(void* user, Uint8* out, int len) {
    auto* self = static_cast<SdlSoundOutput*>(user);
    Playback* p = self->m_pPlayback.get();
    int filled = 0;
    bool done = (p == nullptr);
    while (!done && filled < len) {
        int got = SDL_AudioStreamGet(p->stream, out + filled, len - filled);
        if (got > 0) {
            filled += got;
        } else if (got < 0) {
            done = true;
        } else if (p->next < p->wave.samples.size()) {
            std::size_t n = std::min(kConvertChunk, p->wave.samples.size() - p->next);
            if (SDL_AudioStreamPut(p->stream, p->wave.samples.data() + p->next,
                                   static_cast<int>(n)) != 0)
                done = true;
            p->next += n;
        } else if (!p->padded) {
            const WaveFormat& f = p->wave.format;
            const std::uint8_t silence = f.bitsPerSample == 8 ? 0x80 : 0x00;
            std::uint8_t pad[kTailPadFrames * 4];  // 4: the largest block, 16-bit stereo
            std::memset(pad, silence, sizeof pad);
            if (SDL_AudioStreamPut(p->stream, pad, kTailPadFrames * f.BlockAlign()) != 0)
                done = true;
            p->padded = true;
        } else if (!p->flushed) {
            SDL_AudioStreamFlush(p->stream);  // releases the resampler's tail
            p->flushed = true;
        } else {
            done = true;
        }
    }
    if (filled < len) std::memset(out + filled, self->m_spec.silence, len - filled);
    if (done) self->m_bDrained = true;
}

void SdlSoundOutput::CloserThread() {
    std::unique_lock lock(m_mutex);
    while (!m_bQuit) {
        if (m_device == 0) {
            m_cv.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_closeAt) {
            m_cv.wait_until(lock, m_closeAt);
            continue;
        }
        if (!m_bDrained) {
            // The device started late or runs slow: look again shortly.
            m_closeAt = std::chrono::steady_clock::now() + kRecheck;
            continue;
        }
        CloseDeviceLocked();
    }
}

std::unique_ptr<SoundOutput> CreateSdlSoundOutput() {
    return std::make_unique<SdlSoundOutput>();
}

}  // namespace platform::sound
