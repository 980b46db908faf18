/*
 * Turns a text picture into palette indices in two stages. ReadPixelSource splits the file into
 * header and rows without judging the pixels, and notes where the rows begin; DecodePixels checks
 * that result against a size and a colour set and fills the image through LegendIndex. Both stop
 * at the first fault and write its message to *error, which they leave untouched on success.
 */
#include "pixel_source.h"

#include <fstream>
#include <sstream>

namespace art {
namespace {

// A character's position is its palette index, so reordering the string recolours every picture:
// 'k' is 0, 'Y' 11, 'w' 15.
constexpr std::string_view kLegend = "kmgynut#orlYbfaw";  // by VGA index

std::string Where(const std::filesystem::path& p, int line) {
    return p.string() + ":" + std::to_string(line) + ": ";
}

}  // namespace

// '.' is answered before the search, because kLegend lacks it and the search would reject it.
std::optional<std::uint8_t> LegendIndex(char c) {
    if (c == '.') return kTransparent;
    const auto pos = kLegend.find(c);
    if (pos == std::string_view::npos) return std::nullopt;
    return static_cast<std::uint8_t>(pos);
}

// Every index from 16 up, kTransparent among them, becomes '.'.
char LegendChar(std::uint8_t index) {
    return index < 16 ? kLegend[index] : '.';
}

std::optional<PixelSource> ReadPixelSource(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path.string() + ": cannot read the file";
        return std::nullopt;
    }
    PixelSource src;
    src.path = path;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A carriage return left by CRLF endings would make each row one pixel too wide and hide
        // blank lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (src.kind.empty()) {
            std::istringstream ls(line);
            ls >> src.kind;
            int n;
            while (ls >> n) src.numbers.push_back(n);
            // Running out of text sets eof; a stray word, as in "34 x 30", stops the loop before
            // that.
            if (!ls.eof()) {
                *error = Where(path, lineNo) + "the header \"" + line +
                         "\" should be a word followed by numbers";
                return std::nullopt;
            }
            continue;
        }
        if (src.rows.empty()) src.firstRowLine = lineNo;
        if (lineNo != src.firstRowLine + static_cast<int>(src.rows.size())) {
            *error = Where(path, lineNo) + "the rows of the picture must not be interrupted";
            return std::nullopt;
        }
        src.rows.push_back(line);
    }
    if (src.kind.empty()) {
        *error = path.string() + ": no header line";
        return std::nullopt;
    }
    return src;
}

std::optional<IndexImage> DecodePixels(const PixelSource& src, int width, int height,
                                       std::string_view allowed, std::string* error) {
    if (static_cast<int>(src.rows.size()) != height) {
        *error = Where(src.path, src.firstRowLine) + "the picture has " +
                 std::to_string(src.rows.size()) + " rows, it must have " + std::to_string(height) +
                 " (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return std::nullopt;
    }
    IndexImage img(width, height);
    for (int y = 0; y < height; ++y) {
        const std::string& row = src.rows[y];
        // Exact because ReadPixelSource accepts only consecutive rows.
        const int line = src.firstRowLine + y;
        if (static_cast<int>(row.size()) != width) {
            *error = Where(src.path, line) + "row " + std::to_string(y) + " is " +
                     std::to_string(row.size()) + " pixels wide, it must be " +
                     std::to_string(width);
            return std::nullopt;
        }
        for (int x = 0; x < width; ++x) {
            const char c = row[x];
            const auto idx = LegendIndex(c);
            if (!idx) {
                *error = Where(src.path, line) + "column " + std::to_string(x + 1) + ": '" +
                         std::string(1, c) + "' is not in the legend";
                return std::nullopt;
            }
            if (c != '.' && !allowed.empty() && allowed.find(c) == std::string_view::npos) {
                *error = Where(src.path, line) + "column " + std::to_string(x + 1) + ": '" +
                         std::string(1, c) + "' is not one of this picture's colours \"" +
                         std::string(allowed) + "\"";
                return std::nullopt;
            }
            img.at(x, y) = *idx;
        }
    }
    return img;
}

}  // namespace art
