/*
 * Turns pictures and sound samples into complete BMP, SVG, PNG and WAVE files in memory, and
 * stores such bytes on disk. Each encoder builds one byte vector and returns it; only the two
 * write functions at the end touch the file system. The PNG and wave encoders append field by
 * field through the small Put helpers, so the order of those calls is the file layout. The bitmap
 * encoders instead fill in a DIB description and leave the layout to the DIB writer.
 */
#include "image_io.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "dib_writer.h"

namespace art {
namespace {

void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Low half first: 0x12345678 goes out as 78 56 34 12.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Put32Be(Bytes& b, std::uint32_t v) {
    b.push_back((v >> 24) & 0xFF);
    b.push_back((v >> 16) & 0xFF);
    b.push_back((v >> 8) & 0xFF);
    b.push_back(v & 0xFF);
}
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

Bytes EncodeBmp(const IndexImage& img, int bpp, const Rgb* table, int tableSize) {
    dibwrite::Dib dib;
    dib.header.width = img.width;
    dib.header.height = img.height;  // bottom-up rows
    dib.header.bitCount = static_cast<std::uint16_t>(bpp);
    dib.header.sizeImage =
        static_cast<std::uint32_t>(dibwrite::RowBytes(img.width, bpp) * img.height);
    dib.header.clrUsed = static_cast<std::uint32_t>(tableSize);
    dib.table.assign(table, table + tableSize);
    dib.pixels = dibwrite::PackRows(img.width, img.height, bpp,
                                    [&](int x, int y) { return std::uint32_t{img.at(x, y)}; });
    return dibwrite::BitmapFile(dib);
}

// The length counts the data alone, while the checksum covers tag and data. Hence start is taken
// after the length is written, and as an index, since the inserts may move the buffer.
void PngChunk(Bytes& out, const char* tag, const Bytes& data) {
    Put32Be(out, data.size());
    const std::size_t start = out.size();
    PutTag(out, tag);
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Inverting on entry and exit lets a caller pass an earlier result as crc to continue over further
// bytes.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

Bytes EncodeBmp4(const IndexImage& img) {
    return EncodeBmp(img, 4, kVga.data(), 16);
}

Bytes EncodeBmp1(const IndexImage& bits) {
    static const Rgb table[2] = {0x000000, 0xFFFFFF};
    return EncodeBmp(bits, 1, table, 2);
}

Bytes EncodeSvg(const RgbaImage& img, int size) {
    // Colours in order of their value, so the file is the same on every run.
    std::map<std::uint32_t, std::string> paths;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width;) {
            const std::uint32_t c = img.at(x, y);
            // A run compares alpha too. Three equal pixels at the start of row 2 become "M0
            // 2h3v1h-3z".
            int run = 1;
            while (x + run < img.width && img.at(x + run, y) == c) ++run;
            if ((c >> 24) != 0)
                paths[c & 0xFFFFFFu] += "M" + std::to_string(x) + " " + std::to_string(y) + "h" +
                                        std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    const std::string w = std::to_string(img.width), h = std::to_string(img.height);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(size) + "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 " + w +
        " " + h + "\" shape-rendering=\"crispEdges\">\n";
    for (const auto& [rgb, d] : paths) {
        // Room for '#', six digits and the terminator; the keys are masked to 24 bits, so they
        // fit.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(rgb));
        svg += "<path fill=\"" + std::string(colour) + "\" d=\"" + d + "\"/>\n";
    }
    svg += "</svg>\n";
    return Bytes(svg.begin(), svg.end());
}

Bytes EncodePng(const RgbaImage& img) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32Be(ihdr, img.width);
    Put32Be(ihdr, img.height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    PngChunk(out, "IHDR", ihdr);

    Bytes raw;  // filter byte 0 then RGBA per row
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.at(x, y);
            raw.push_back((p >> 16) & 0xFF);
            raw.push_back((p >> 8) & 0xFF);
            raw.push_back(p & 0xFF);
            raw.push_back(p >> 24);
        }
    }
    // zlib stream of stored deflate blocks.
    Bytes z = {0x78, 0x01};
    // A stored block's length field has 16 bits, so longer data is split. A 256 x 256 image has
    // 256 * 1025 = 262400 raw bytes: four blocks of 65535 and a last one of 260.
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        Put16(z, n);
        Put16(z, ~n & 0xFFFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, which ends a zlib stream, high half b.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32Be(z, (b << 16) | a);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

Bytes EncodeWave8(const std::vector<std::uint8_t>& samples, std::uint32_t rate) {
    const std::uint32_t n = samples.size();
    const std::uint32_t pad = n % 2;
    Bytes b;
    PutTag(b, "RIFF");
    // The size leaves out the RIFF tag and itself but counts the pad: 3 samples give 4 + 24 + 12 =
    // 40 in a 48-byte file.
    Put32(b, 4 + (8 + 16) + (8 + n + pad));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, rate);
    Put32(b, rate);  // bytes per second
    Put16(b, 1);     // block align
    Put16(b, 8);     // bits per sample
    PutTag(b, "data");
    Put32(b, n);
    b.insert(b.end(), samples.begin(), samples.end());
    // 0x80 is the silent level of unsigned 8-bit samples.
    if (pad) b.push_back(0x80);
    return b;
}

// The inner block closes the reader before the same path is opened for truncation.
bool WriteFileIfChanged(const std::filesystem::path& path, const Bytes& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            Bytes old((std::istreambuf_iterator<char>(in)), {});
            if (old == bytes) return true;
        }
    }
    // The error is not looked at here: without the directory the open fails, and the result is
    // false.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Flushing first brings a failed write of buffered bytes into the result.
    return static_cast<bool>(out.flush());
}

bool WriteTextIfChanged(const std::filesystem::path& path, const std::string& text) {
    return WriteFileIfChanged(path, Bytes(text.begin(), text.end()));
}

}  // namespace art
