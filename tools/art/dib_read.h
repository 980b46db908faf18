// Reading back the device-independent bitmaps the generator wrote (header,
// colour table, bits, as the resources hold them): for previews and checks
// that must not depend on the drawing library they check.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image_io.h"

namespace art {

struct Dib {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<Rgb> table;
    IndexImage index;  // row 0 at the top
};

// Uncompressed 1- and 4-bit bitmaps only; nullopt for anything else.
std::optional<Dib> ReadDib(std::span<const std::uint8_t> bytes);

}  // namespace art
