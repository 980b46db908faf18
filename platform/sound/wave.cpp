#include "platform/sound/wave.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::sound {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The tail of every KSDATAFORMAT_SUBTYPE GUID; the first two bytes carry the
// plain format tag (1 for PCM).
constexpr std::array<std::uint8_t, 14> kSubtypeTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

std::optional<Wave> Fail(std::string_view* reason, std::string_view why) {
    if (reason) *reason = why;
    return std::nullopt;
}

// Reads a fmt chunk body; nothing with a reason when it is not plain PCM.
std::optional<WaveFormat> ReadFormat(std::span<const std::uint8_t> body, std::string_view* why) {
    if (body.size() < 16) {
        *why = "format chunk too short";
        return std::nullopt;
    }
    const std::uint8_t* p = body.data();
    std::uint16_t tag = U16(p);
    if (tag == kFormatExtensible) {
        // 16 bytes of the plain header, cbSize, valid bits, channel mask, GUID.
        if (body.size() < 40 || U16(p + 16) < 22) {
            *why = "extensible format chunk too short";
            return std::nullopt;
        }
        const std::uint8_t* guid = p + 24;
        if (U16(guid) != kFormatPcm ||
            !std::equal(kSubtypeTail.begin(), kSubtypeTail.end(), guid + 2)) {
            *why = "not PCM (compressed or unknown subformat)";
            return std::nullopt;
        }
    } else if (tag != kFormatPcm) {
        *why = "not PCM (compressed or unknown format)";
        return std::nullopt;
    }
    WaveFormat f;
    f.channels = U16(p + 2);
    std::uint32_t rate = U32(p + 4);
    std::uint16_t blockAlign = U16(p + 12);
    f.bitsPerSample = U16(p + 14);
    if (f.channels != 1 && f.channels != 2) {
        *why = "channel count not 1 or 2";
        return std::nullopt;
    }
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        *why = "sample size not 8 or 16 bits";
        return std::nullopt;
    }
    if (rate < kMinSamplesPerSec || rate > kMaxSamplesPerSec) {
        *why = "sample rate outside 8000 to 96000";
        return std::nullopt;
    }
    f.samplesPerSec = static_cast<int>(rate);
    // The average byte rate is redundant and often wrong in the wild; the block
    // size decides how samples are read, so it must agree.
    if (blockAlign != f.BlockAlign()) {
        *why = "block align does not match channels and sample size";
        return std::nullopt;
    }
    return f;
}

}  // namespace

std::optional<Wave> ParseWave(std::span<const std::uint8_t> bytes, std::string_view* reason) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return Fail(reason, "not a RIFF wave");
    // The RIFF length is not trusted: writers that stream leave it 0 or
    // 0xFFFFFFFF. The walk is bounded by the bytes that exist.
    const std::uint64_t end = bytes.size();
    std::uint64_t pos = 12;
    std::optional<WaveFormat> format;
    while (end - pos >= 8) {
        const std::uint8_t* header = bytes.data() + pos;
        const std::uint64_t size = U32(header + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = end - body;
        if (Tag(header, "fmt ")) {
            if (format) return Fail(reason, "second format chunk");
            if (size > available) return Fail(reason, "format chunk runs past the end");
            std::string_view why;
            format = ReadFormat(bytes.subspan(body, size), &why);
            if (!format) return Fail(reason, why);
        } else if (Tag(header, "data")) {
            if (!format) return Fail(reason, "data chunk before the format chunk");
            const std::uint64_t block = format->BlockAlign();
            const std::uint64_t length = std::min(size, available) / block * block;
            if (length == 0) return Fail(reason, "no sample data");
            return Wave{*format, bytes.subspan(body, length)};
        }
        // Chunks are padded to an even length; the pad byte may be missing at
        // the very end of a file.
        pos = body + size + (size & 1);
        if (pos > end) break;
    }
    return Fail(reason, format ? "no data chunk" : "no format chunk");
}

}  // namespace platform::sound
