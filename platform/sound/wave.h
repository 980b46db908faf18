// The RIFF wave reader. Every wave is outside input, whether the user chose the
// file or it came from the embedded resources, so the reader trusts no size in
// it: it walks the chunks inside the bytes it was given and accepts only the
// plain PCM forms the player can convert. Loading the bytes and playing them
// are left to wave_file.h and the sound output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::sound {

struct WaveFormat {
    int channels = 0;       // 1 or 2
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
    int samplesPerSec = 0;  // 8000 to 96000
    int BlockAlign() const { return channels * bitsPerSample / 8; }
    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// A checked wave: its format and its sample frames, a whole number of blocks,
// at least one. The samples point into the bytes given to ParseWave.
struct Wave {
    WaveFormat format;
    std::span<const std::uint8_t> samples;
};

inline constexpr int kMinSamplesPerSec = 8000;
inline constexpr int kMaxSamplesPerSec = 96000;

// The wave in `bytes`, or nothing with a short reason (a static text) when the
// bytes are not a playable wave. A data chunk that runs past the end of the
// bytes (a truncated file, or a streaming writer's unknown length) plays the
// whole blocks that are there; chunks after the data are never read.
std::optional<Wave> ParseWave(std::span<const std::uint8_t> bytes, std::string_view* reason);

}  // namespace platform::sound
