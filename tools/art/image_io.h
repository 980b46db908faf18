// Writing the asset file formats the build embeds: Windows bitmap files
// (4 bits per pixel with the VGA table, 1 bit per pixel black/white), PNG
// images and PCM wave files. Everything is written byte by byte in little or
// big endian as the format wants, so the output is the same on every host.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

using Bytes = std::vector<std::uint8_t>;

// 0x00RRGGBB, as the image formats store their colours.
using Rgb = std::uint32_t;

// The sixteen VGA colours in their usual order.
inline constexpr std::array<Rgb, 16> kVga = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Palette indices of the colours the art uses.
enum Vga : std::uint8_t {
    kBlack = 0,
    kMaroon = 1,
    kGreen = 2,
    kOlive = 3,
    kNavy = 4,
    kPurple = 5,
    kTeal = 6,
    kGrey = 7,
    kSilver = 8,
    kRed = 9,
    kLime = 10,
    kYellow = 11,
    kBlue = 12,
    kFuchsia = 13,
    kAqua = 14,
    kWhite = 15,
};

// A picture of palette indices, row 0 at the top.
struct IndexImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;  // width * height

    IndexImage() = default;
    IndexImage(int w, int h, std::uint8_t fill = 0) : width(w), height(h), px(w * h, fill) {}
    std::uint8_t& at(int x, int y) { return px[y * width + x]; }
    std::uint8_t at(int x, int y) const { return px[y * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A true-colour picture with alpha, 0xAARRGGBB, row 0 at the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> px;

    RgbaImage() = default;
    RgbaImage(int w, int h, std::uint32_t fill = 0) : width(w), height(h), px(w * h, fill) {}
    std::uint32_t& at(int x, int y) { return px[y * width + x]; }
    std::uint32_t at(int x, int y) const { return px[y * width + x]; }
};

// A bitmap file, uncompressed and bottom-up, with a full colour table:
// 4 bits per pixel with the VGA colours, or 1 bit per pixel with (black,
// white); the 1-bit image holds 0 or 1 per pixel.
Bytes EncodeBmp4(const IndexImage& img);
Bytes EncodeBmp1(const IndexImage& bits);

// A PNG of 8-bit RGBA, with stored (uncompressed) deflate blocks.
Bytes EncodePng(const RgbaImage& img);

// The same pixels as a scalable icon: one path of unit squares per colour
// (each row's runs joined), drawn with crisp edges at `size` x `size`, so it
// shows the pixel art at any size. Fully transparent pixels are left out;
// every other pixel is opaque.
Bytes EncodeSvg(const RgbaImage& img, int size);

// A RIFF wave file of 8-bit unsigned mono PCM; an odd data chunk gets the pad
// byte RIFF asks for.
Bytes EncodeWave8(const std::vector<std::uint8_t>& samples, std::uint32_t rate);

// Writes the file only when its bytes changed, so an unchanged asset does
// not make the embedder run again. False on a write failure.
bool WriteFileIfChanged(const std::filesystem::path& path, const Bytes& bytes);
bool WriteTextIfChanged(const std::filesystem::path& path, const std::string& text);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);

}  // namespace art
