// Reading a user's wave file into memory, safely: only a regular file is read
// (a FIFO or a device named by mistake must neither hang nor stream forever),
// and only up to a size cap. Checking the bytes is left to ParseWave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::sound {

// Larger than any event sound needs, and small enough to hold in memory.
inline constexpr std::size_t kMaxWaveFileBytes = 16u << 20;

// The whole file, or nothing with a one-line reason in *reason.
std::optional<std::vector<std::uint8_t>> ReadWaveFile(const char* path, std::string* reason);

}  // namespace platform::sound
