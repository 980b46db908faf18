// Device-independent bitmap resources into device bitmaps: the header, the
// colour table (recoloured through a colour map first, as mapped bitmaps
// are) and the bottom-up rows. Every length is checked before it is read.
#include <cstdint>
#include <string>

#include "platform/base/log.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pixels.h"

namespace gdi {
namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

// Built byte by byte, so p may be unaligned and the host's byte order does not matter; the caller
// must already know that four bytes are there.
u32 Le32(const u8* p) {
    return u32{p[0]} | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24);
}
std::uint16_t Le16(const u8* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A table colour counts as white for a monochrome bitmap when it is nearer
// white than black.
bool WhiteIsh(COLORREF c) {
    // The sum runs from 0 to 765: grey 128, 128, 128 gives 384 and counts as white, grey 127 gives
    // 381 and counts as black.
    return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384;
}

Bitmap Fail(const std::string& what, const std::string& why) {
    purrl::log::Warn(what + ": " + why);
    return {};
}

// Works in the order of the layout: header fields, table length, total size, then table and rows.
// The bitmap is allocated only once the total is known to fit in dib, so the loops further down
// index the bytes without checks of their own.
Bitmap Decode(std::span<const u8> dib, const COLORMAP* map, int mapCount, bool forceColor,
              const std::string& what) {
    constexpr size_t kInfoHeader = 40;
    if (dib.size() < kInfoHeader) return Fail(what, "shorter than a bitmap header");
    const u8* p = dib.data();
    const u32 headerSize = Le32(p);
    // The plain header and its later extensions (which add fields after it).
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return Fail(what, "unknown header size " + std::to_string(headerSize));
    if (headerSize > dib.size()) return Fail(what, "header longer than the data");
    // Passing through int32 keeps the sign, and holding the result in 64 bits lets even the lowest
    // 32-bit height be negated below without overflow.
    const i64 width = static_cast<std::int32_t>(Le32(p + 4));
    const i64 rawHeight = static_cast<std::int32_t>(Le32(p + 8));
    const unsigned planes = Le16(p + 12);
    const unsigned bpp = Le16(p + 14);
    const u32 compression = Le32(p + 16);
    const u32 clrUsed = Le32(p + 32);
    if (planes != 1) return Fail(what, "planes " + std::to_string(planes));
    // A depth added here also needs a case in the switch below, whose default reads three bytes a
    // pixel.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)
        return Fail(what, "unsupported depth " + std::to_string(bpp));
    if (compression != 0) return Fail(what, "compressed bitmaps are not supported");
    const bool topDown = rawHeight < 0;
    const i64 height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width * height > detail::kMaxPixels)
        return Fail(what,
                    "absurd size " + std::to_string(width) + " x " + std::to_string(rawHeight));

    i64 tableLen;
    if (bpp <= 8) {
        // A count of 0 stands for the full table: 16 entries, or 64 bytes, at 4 bits per pixel.
        const i64 full = i64{1} << bpp;
        if (clrUsed > full)
            return Fail(what,
                        "colour table of " + std::to_string(clrUsed) + " entries is too long");
        tableLen = clrUsed == 0 ? full : clrUsed;
    } else {
        // At 24 bits the table supplies no colours, but its length still counts because the pixels
        // start after it.
        if (clrUsed > 256) return Fail(what, "colour table too long");
        tableLen = clrUsed;
    }
    const i64 tableBytes = tableLen * 4;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits fill 30 bytes, and (240 + 31) / 32 * 4
    // gives 32.
    const i64 stride = (width * bpp + 31) / 32 * 4;
    const i64 need = i64{headerSize} + tableBytes + stride * height;
    if (need > static_cast<i64>(dib.size()))
        return Fail(what, "pixel data is short: " + std::to_string(dib.size()) + " of " +
                              std::to_string(need) + " bytes");

    // The table in stored form after recolouring; indices past its end show
    // black rather than reading beyond it.
    u32 table[256] = {};
    bool white[256] = {};
    const u8* t = p + headerSize;
    for (i64 i = 0; i < tableLen && bpp <= 8; ++i) {
        COLORREF c = RGB(t[i * 4 + 2], t[i * 4 + 1], t[i * 4 + 0]);
        // Stopping at the first match also means that a replaced colour is not mapped again: with
        // A to B and B to C, A ends as B.
        for (int m = 0; map && m < mapCount; ++m)
            if (map[m].from == c) {
                c = map[m].to & detail::kRgbMask;
                break;
            }
        // From COLORREF order to the stored 0x00RRGGBB: pure red goes from 0x0000FF to 0xFF0000.
        table[i] = detail::SwapRB(c);
        white[i] = WhiteIsh(c);
    }

    const bool mono = bpp == 1 && !forceColor;
    Bitmap b = Bitmap::Create(mono ? Bitmap::Kind::Monochrome : Bitmap::Kind::Color,
                              static_cast<LONG>(width), static_cast<LONG>(height));
    if (b.IsEmpty()) return Fail(what, "no memory for the bitmap");
    const u8* bits = t + tableBytes;
    for (i64 y = 0; y < height; ++y) {
        // Row 0 of the bitmap is the top one, so with bottom-up data of height 3 it comes from
        // stored row 2.
        const i64 srcRow = topDown ? y : height - 1 - y;
        const u8* row = bits + srcRow * stride;
        if (mono) {
            u8* d = b.MonoRow(static_cast<LONG>(y));
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5. What
            // is stored is whether the table colour is white, not the raw index, so a table with
            // white first flips the bits.
            for (i64 x = 0; x < width; ++x) d[x] = white[(row[x >> 3] >> (7 - (x & 7))) & 1];
            continue;
        }
        u32* d = b.ColorRow(static_cast<LONG>(y));
        switch (bpp) {
            case 1:
                for (i64 x = 0; x < width; ++x) d[x] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Even x takes the high four bits of the byte, odd x the low four.
                for (i64 x = 0; x < width; ++x)
                    d[x] = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                // The table has 256 slots, so no byte value can index past it.
                for (i64 x = 0; x < width; ++x) d[x] = table[row[x]];
                break;
            default:  // 24: blue, green, red
                for (i64 x = 0; x < width; ++x) {
                    const u8* q = row + x * 3;
                    d[x] = (u32{q[2]} << 16) | (u32{q[1]} << 8) | q[0];
                }
                break;
        }
    }
    return b;
}

Bitmap FromModule(const platform::module::Module* module, UINT id, const COLORMAP* map,
                  int mapCount, bool forceColor) {
    const std::string what = "bitmap resource " + std::to_string(id);
    if (!module) return Fail(what, "no module");
    const auto bytes = module->FindResource(platform::module::ResType::Bitmap, id);
    if (!bytes) return Fail(what, "not found");
    return Decode(*bytes, map, mapCount, forceColor, what);
}

}  // namespace

Bitmap LoadBitmap(const platform::module::Module* module, UINT id) {
    return FromModule(module, id, nullptr, 0, false);
}

Bitmap CreateMappedBitmap(const platform::module::Module* module, UINT id, UINT /*flags*/,
                          const COLORMAP* colorMap, int mapCount) {
    return FromModule(module, id, colorMap, mapCount, true);
}

// The pointer alone decides: a non-null map with a count of 0 recolours nothing, yet still turns
// 1-bit data into a colour bitmap.
Bitmap BitmapFromDib(std::span<const std::uint8_t> dib, const COLORMAP* colorMap, int mapCount) {
    return Decode(dib, colorMap, mapCount, colorMap != nullptr, "bitmap");
}

}  // namespace gdi
