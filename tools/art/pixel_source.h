// Reading the art's text sources: one character per pixel, with one legend
// shared by all files (res/sprites/README.md):
//
//   .  transparent (black in the colour image, outside the mask)
//   #  grey: the cat's contour and stripes       o  silver: the cat's body
//   k  black, but opaque (eyes, nose, mouth)     w  white
//   m  maroon   y  olive   a  aqua   b  blue     (and the other VGA colours
//   g  green    n  navy    u  purple t  teal      for the icons)
//   r  red      l  lime    Y  yellow f  fuchsia
//
// A file holds comment lines starting with ';', one header line
// "<kind> <numbers...>" and then the rows of the picture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "image_io.h"

namespace art {

inline constexpr std::uint8_t kTransparent = 0xFF;

// Palette index of a legend character, kTransparent for '.', nullopt when the
// character is not in the legend.
std::optional<std::uint8_t> LegendIndex(char c);
char LegendChar(std::uint8_t index);

struct PixelSource {
    std::filesystem::path path;
    std::string kind;          // first word of the header line
    std::vector<int> numbers;  // the header's numbers
    int firstRowLine = 0;      // line number of the first row, for messages
    std::vector<std::string> rows;
};

// Reads the file; on failure returns nullopt and sets *error to
// "file:line: reason".
std::optional<PixelSource> ReadPixelSource(const std::filesystem::path& path, std::string* error);

// Checks the rows' size and legend and converts them; `allowed` lists the
// legend characters this picture may use (empty: any). On failure returns
// nullopt with a message naming file, line and column.
std::optional<IndexImage> DecodePixels(const PixelSource& src, int width, int height,
                                       std::string_view allowed, std::string* error);

}  // namespace art
