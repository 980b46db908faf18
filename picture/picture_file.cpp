/*
 * Loads, holds and draws one bitmap, including run-length and bit-field ones. Read checks the
 * header through DeclaredImageBytes and ColorCount, fetches the table or masks, then the pixel
 * block, and expands runs before storing anything. Draw relies on the state this leaves: a filled
 * m_rle means the expanded runs are drawn, an empty one means the pixel block is drawn together
 * with its header. Create and Read therefore have to replace header, pixels, size and expansion
 * together.
 */
#include "picture/picture_file.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/log.h"

// Headers are copied from the file straight into native structures.
static_assert(std::endian::native == std::endian::little, "picture headers are little-endian");

namespace {

using gdi::BITMAPINFO;
using gdi::BITMAPINFOHEADER;

constexpr std::size_t kDescriptionSize = 30;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr std::size_t kCoreHeaderSize = 12;
constexpr WORD kSignature = 0x4D42;  // "BM"

// Goes through memcpy because the fields read this way need not be aligned, such as the 4-byte
// sizes at offsets 2 and 10 of the file header.
template <typename T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The result is 64 bits wide so that any 32-bit count in the header keeps its value and meets the
// 256 limit in Read as a large number, not a negative one. A count of 0 stands for the full table
// at 1, 4 or 8 bits and for no table at greater depths.
std::int64_t ColorCount(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    switch (h.biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

bool RunLength(const BITMAPINFOHEADER& h) {
    return h.biCompression == gdi::BI_RLE8 || h.biCompression == gdi::BI_RLE4;
}

// The fewest pixel bytes the header's picture needs: its rows, each padded
// to 4 bytes, or nothing for a run-length stream (whose length is the
// block's: the stream ends where it says or where the block does). -1 when
// the header is not one this picture can be drawn from (the reason in `why`).
std::int64_t DeclaredImageBytes(const BITMAPINFOHEADER& h, std::string& why) {
    const std::int64_t width = h.biWidth, height = h.biHeight;
    const WORD bits = h.biBitCount;
    if (h.biPlanes != 1) {
        why = "planes " + std::to_string(h.biPlanes) + " (only 1 is drawn)";
        return -1;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        why = "bit count " + std::to_string(bits) + " is not 1, 4, 8, 16, 24 or 32";
        return -1;
    }
    const DWORD c = h.biCompression;
    // Compression and depth must fit each other: masks go only with 16 or 32 bits, RLE8 only with
    // 8 and RLE4 only with 4. An RLE8 header that declares 4 bits is refused here.
    const bool drawn = c == gdi::BI_RGB || (c == gdi::BI_BITFIELDS && (bits == 16 || bits == 32)) ||
                       (c == gdi::BI_RLE8 && bits == 8) || (c == gdi::BI_RLE4 && bits == 4);
    if (!drawn) {
        why = "compression " + std::to_string(c) + " at " + std::to_string(bits) +
              " bits is not drawn";
        return -1;
    }
    if (height < 0) {
        why = "top-down rows are not drawn";
        return -1;
    }
    // Bounding both sides first keeps the 64-bit products below meaningful, and positive sides
    // make the row total greater than 0.
    if (width <= 0 || height == 0 || width > CDIB::kMaxSide || height > CDIB::kMaxSide) {
        why = "size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return -1;
    }
    // The limit applies to the expanded size, because a few stream bytes can declare a huge
    // picture. A 5 x 3 picture counts as 8 * 3 = 24 bytes. Returning 0 then lets a pixel block of
    // any length pass the minimum test in Read, which is why refusal needs -1.
    if (RunLength(h)) {
        // Expanded to a byte a pixel (rows padded to 4) when read.
        if ((width + 3) / 4 * 4 * height > CDIB::kMaxExpandedPixels) {
            why = "runs of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels are too large to expand";
            return -1;
        }
        return 0;
    }
    // Rows are rounded up to 4 bytes: 9 pixels at 4 bits are 36 bits, (36 + 31) / 32 = 2 units, 8
    // bytes, so 10 rows need 80.
    const std::int64_t image = (width * bits + 31) / 32 * 4 * height;
    if (image > CDIB::kMaxPixelBytes) {
        why = "pixels of " + std::to_string(image) + " bytes are too large";
        return -1;
    }
    return image;
}

// Gives null when memory runs out, which callers must test; an empty picture still gets a block of
// one byte.
BYTE* NewBits(std::size_t size) {
    return new (std::nothrow) BYTE[size == 0 ? 1 : size];
}

}  // namespace

CDIB::CDIB() {
    Create(16, 16);
}

CDIB::~CDIB() = default;

// Drops the old picture first, so a failure leaves the object empty rather than unchanged, unlike
// Read. The expansion has to go as well, or Draw would go on showing the earlier run-length
// picture instead of the new pixels.
BOOL CDIB::Create(int width, int height) {
    m_pInfo.reset();
    m_pBits.reset();
    m_nBitsSize = 0;
    m_rle = gdi::RlePicture{};
    if (width < 0 || height < 0) return FALSE;
    std::unique_ptr<BITMAPINFO> info(new (std::nothrow) BITMAPINFO{});
    if (!info) return FALSE;
    // Rounds the width up to a multiple of 4 at one byte per pixel, so 16 stays 16 and 17 becomes
    // 20.
    const std::size_t row = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t size = row * static_cast<std::size_t>(height);
    std::unique_ptr<BYTE[]> bits(NewBits(size));
    if (!bits) return FALSE;

    BITMAPINFOHEADER& h = info->bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = kInfoHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    // Colour i is the grey of level i, so a pixel value is its own brightness and the zeroed
    // pixels are black. The header's colour count stays 0, which ColorCount reads as 256 at this
    // depth.
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<BYTE>(i);
        info->bmiColors[i] = gdi::RGBQUAD{v, v, v, 0};
    }
    std::memset(bits.get(), 0, size);
    m_pInfo = std::move(info);
    m_pBits = std::move(bits);
    m_nBitsSize = size;
    return TRUE;
}

// Members are assigned only after the last check, so after FALSE the picture held before is still
// there and can be drawn.
BOOL CDIB::Read(platform::files::File* file) {
    const auto reject = [file](const std::string& why) {
        const std::string path = file->GetFilePath();
        purrl::log::Warn("picture " + (path.empty() ? std::string("(unnamed)") : path) + ": " +
                         why + "; not shown");
        return FALSE;
    };

    // The description field is for lists; the bitmap file follows it.
    BYTE description[kDescriptionSize];
    // The count is not looked at here: a file that ends inside the description has nothing left
    // for the file header and is refused there.
    file->Read(description, kDescriptionSize);
    const std::uint64_t base = file->GetPosition();

    BYTE fileHeader[kFileHeaderSize];
    if (file->Read(fileHeader, kFileHeaderSize) != kFileHeaderSize) {
        return reject("too short for a bitmap file header");
    }
    if (Load<WORD>(fileHeader) != kSignature) return reject("no \"BM\" signature");
    const DWORD bfSize = Load<DWORD>(fileHeader + 2);
    const DWORD bfOffBits = Load<DWORD>(fileHeader + 10);

    BITMAPINFOHEADER header;
    if (file->Read(&header, kInfoHeaderSize) != kInfoHeaderSize) {
        return reject("too short for a bitmap header");
    }
    bool coreTable = false;
    if (header.biSize == kCoreHeaderSize) {
        // The old 12-byte form: 16-bit sizes and 3-byte colour entries.
        file->Seek(static_cast<std::int64_t>(base + kFileHeaderSize), platform::files::File::begin);
        BYTE core[kCoreHeaderSize];
        if (file->Read(core, kCoreHeaderSize) != kCoreHeaderSize) {
            return reject("too short for a core bitmap header");
        }
        // Converts to the 40-byte form that the later steps expect. The colour count stays 0, so a
        // 4-bit core picture reads all 16 entries, 48 bytes. Sizes are unsigned 16-bit values
        // here, so the height cannot come out negative.
        header = BITMAPINFOHEADER{};
        header.biSize = kInfoHeaderSize;
        header.biWidth = Load<WORD>(core + 4);
        header.biHeight = Load<WORD>(core + 6);
        header.biPlanes = Load<WORD>(core + 8);
        header.biBitCount = Load<WORD>(core + 10);
        header.biCompression = gdi::BI_RGB;
        coreTable = true;
    } else if (header.biSize != kInfoHeaderSize) {
        return reject("header size " + std::to_string(header.biSize) + " is not 40 or 12");
    }
    std::string why;
    const std::int64_t imageBytes = DeclaredImageBytes(header, why);
    // Only a negative result is a refusal; 0 is the normal answer for run-length pictures.
    if (imageBytes < 0) return reject(why);

    const std::int64_t colors = ColorCount(header);
    // Has to stand before the table is read, because the entries go straight into the 256 of
    // bmiColors.
    if (colors > 256) {
        return reject(std::to_string(colors) + " colours do not fit a 256-entry table");
    }
    // The signed 64-bit difference shows an offset past the declared size as a negative number,
    // where 32-bit unsigned arithmetic would give a huge length.
    const std::int64_t pixelSize = static_cast<std::int64_t>(bfSize) - bfOffBits;

    std::unique_ptr<BITMAPINFO> info(new (std::nothrow) BITMAPINFO{});
    if (!info) return reject("out of memory");
    // The rest of the structure was zeroed when allocated, so with 16 colours read the other 240
    // entries stay black.
    info->bmiHeader = header;

    // The table follows the header; the pixel offset is not consulted for it.
    // Bit-field pictures have their three masks there instead, where drawing
    // reads them.
    if (header.biCompression == gdi::BI_BITFIELDS) {
        constexpr UINT kMaskBytes = 3 * 4;
        if (file->Read(info->bmiColors, kMaskBytes) != kMaskBytes) {
            return reject("colour masks cut short");
        }
    } else if (!coreTable) {
        const auto tableBytes = static_cast<UINT>(4 * colors);
        if (file->Read(info->bmiColors, tableBytes) != tableBytes) {
            return reject("colour table cut short");
        }
    } else {
        for (std::int64_t i = 0; i < colors; ++i) {
            // The file stores blue, green, red, the same order as the members of RGBQUAD; only the
            // fourth byte has to be supplied.
            BYTE bgr[3];
            if (file->Read(bgr, 3) != 3) return reject("colour table cut short");
            info->bmiColors[i] = gdi::RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
        }
    }

    if (pixelSize < 0) return reject("bitmap size is smaller than its pixel offset");
    // The block may be longer than the rows need, up to kMaxPixelBytes, and is then kept whole.
    // These tests come before the allocation so that a false size in the file cannot ask for
    // unlimited memory.
    if (pixelSize < imageBytes) {
        return reject("pixel block of " + std::to_string(pixelSize) + " bytes is shorter than " +
                      std::to_string(imageBytes) + " bytes of rows");
    }
    if (pixelSize > kMaxPixelBytes) return reject("pixel block is too large");
    const auto bitsSize = static_cast<std::size_t>(pixelSize);
    std::unique_ptr<BYTE[]> bits(NewBits(bitsSize));
    if (!bits) return reject("out of memory");

    // The table need not end where the pixels begin, so the position is set from the file's own
    // offset, counted from the bitmap's start.
    file->Seek(static_cast<std::int64_t>(base + bfOffBits), platform::files::File::begin);
    if (file->Read(bits.get(), static_cast<UINT>(bitsSize)) != bitsSize) {
        return reject("pixels cut short");
    }

    // Runs are expanded once here, so that repainting a small part of the
    // picture costs that part, not the stream before it.
    gdi::RlePicture expanded;
    if (RunLength(header)) {
        // Needs the header, table and stream together, so it runs before they are moved into the
        // members. For other pictures `expanded` stays empty, the sign Draw goes by.
        expanded = gdi::RlePicture::Expand(info.get(), bits.get(), bitsSize);
        if (expanded.IsEmpty()) return reject("out of memory for the expanded runs");
    }

    m_pInfo = std::move(info);
    m_pBits = std::move(bits);
    m_nBitsSize = bitsSize;
    // Assigned even when empty, so that the expansion of an earlier run-length picture does not
    // outlive it.
    m_rle = std::move(expanded);
    return TRUE;
}

// Source and target rectangles have the same size, so the whole picture appears unscaled with its
// corner at x, y. Without a picture nothing is drawn and the result is 0.
int CDIB::Draw(gdi::DC* dc, int x, int y) {
    if (!m_pInfo) return 0;
    const int w = Width(), h = Height();
    if (!m_rle.IsEmpty())
        return gdi::StretchDIBits(dc, x, y, w, h, 0, 0, w, h, m_rle, gdi::DIB_RGB_COLORS,
                                  gdi::SRCCOPY);
    return gdi::StretchDIBits(dc, x, y, w, h, 0, 0, w, h, m_pBits.get(), m_nBitsSize, m_pInfo.get(),
                              gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
}

int CDIB::Width() {
    return m_pInfo ? m_pInfo->bmiHeader.biWidth : 0;
}

int CDIB::Height() {
    return m_pInfo ? m_pInfo->bmiHeader.biHeight : 0;
}

int CDIB::NumColors() {
    // A held header never counts more than 256 (Read refuses such files).
    return m_pInfo ? static_cast<int>(ColorCount(m_pInfo->bmiHeader)) : 0;
}

// Gives a pointer into the held header, which ends with the next Create or successful Read. For
// bit-field pictures the first three entries are the masks, not colours.
gdi::RGBQUAD* CDIB::ColorTable() {
    return m_pInfo ? m_pInfo->bmiColors : nullptr;
}
