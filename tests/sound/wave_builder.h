// Hand-made waves for the sound tests: chunks assembled byte by byte, so a
// test can build any malformed file it needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace soundtest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A chunk with its header; `size` overrides the stated length. Odd bodies get
// their pad byte.
inline Bytes Chunk(const char* tag, const Bytes& body, std::int64_t size = -1) {
    Bytes b(tag, tag + 4);
    Put32(b, size < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(size));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}

struct Fmt {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 8;
    int blockAlign = -1;  // -1: channels * bits / 8
};

inline Bytes FmtBody(const Fmt& f) {
    Bytes b;
    unsigned align =
        f.blockAlign < 0 ? f.channels * f.bits / 8 : static_cast<unsigned>(f.blockAlign);
    Put16(b, f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    return b;
}

// WAVE_FORMAT_EXTENSIBLE with the given subformat tag (1 is PCM, 3 float).
inline Bytes ExtensibleFmtBody(const Fmt& f, unsigned subtype) {
    Fmt plain = f;
    plain.tag = 0xFFFE;
    Bytes b = FmtBody(plain);
    Put16(b, 22);                       // cbSize
    Put16(b, f.bits);                   // valid bits
    Put32(b, f.channels == 2 ? 3 : 4);  // channel mask
    Put16(b, subtype);
    for (std::uint8_t x :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        b.push_back(x);
    return b;
}

inline Bytes Riff(std::initializer_list<Bytes> chunks, std::int64_t riffSize = -1) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b{'R', 'I', 'F', 'F'};
    Put32(b, riffSize < 0 ? static_cast<std::uint32_t>(body.size())
                          : static_cast<std::uint32_t>(riffSize));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Wave(const Fmt& f, const Bytes& samples) {
    return Riff({Chunk("fmt ", FmtBody(f)), Chunk("data", samples)});
}

}  // namespace soundtest
