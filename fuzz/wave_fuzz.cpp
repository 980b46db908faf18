// Feeds arbitrary bytes to the wave reader as a wave file. An accepted wave
// must lie within the bytes it was given (its samples a whole number of
// blocks, at least one, every byte readable), with a format the player can
// convert; a refused one must say why. The answer must not depend on whether
// a reason was asked for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/sound/wave.h"

namespace {

using platform::sound::ParseWave;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "wave: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string_view reason;
    const auto wave = ParseWave(bytes, &reason);
    const auto quiet = ParseWave(bytes, nullptr);
    Check(wave.has_value() == quiet.has_value(), "answer depends on the reason pointer");
    if (!wave) {
        Check(!reason.empty(), "refused without a reason");
        return 0;
    }
    const auto& f = wave->format;
    Check(f.channels == 1 || f.channels == 2, "channel count");
    Check(f.bitsPerSample == 8 || f.bitsPerSample == 16, "sample size");
    Check(f.samplesPerSec >= platform::sound::kMinSamplesPerSec &&
              f.samplesPerSec <= platform::sound::kMaxSamplesPerSec,
          "sample rate");
    Check(quiet->format == f && quiet->samples.data() == wave->samples.data() &&
              quiet->samples.size() == wave->samples.size(),
          "answer depends on the reason pointer");

    const auto* begin = wave->samples.data();
    const std::size_t length = wave->samples.size();
    Check(begin >= data && begin <= data + size, "samples start outside the input");
    Check(length <= static_cast<std::size_t>(data + size - begin), "samples run past the input");
    Check(length > 0 && length % static_cast<std::size_t>(f.BlockAlign()) == 0,
          "samples not a whole number of blocks");
    // Touch every sample byte, as the converter will.
    unsigned sum = 0;
    for (const std::uint8_t b : wave->samples) sum += b;
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
