/*
 * Holds one uncompressed bitmap as two heap blocks: a header with its colour table, and the pixel
 * rows. Create makes a blank 8-bit picture, while Read takes one from a file, has
 * DeclaredImageBytes and ColorCount judge the header, and only then allocates and loads. The size
 * and colour accessors decode the held header on each call, so they follow whichever picture was
 * stored last. Without a header block they answer 0 or null.
 */
#include "picture/dib.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/log.h"

// The info block is handed to drawing as a native BITMAPINFO.
static_assert(std::endian::native == std::endian::little, "picture headers are little-endian");

namespace {

constexpr std::size_t kDescriptionSize = 30;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr WORD kSignature = 0x4D42;  // "BM"
constexpr DWORD kBiRgb = 0;

// Header field offsets in a BITMAPINFOHEADER.
constexpr std::size_t kBiSize = 0, kBiWidth = 4, kBiHeight = 8, kBiPlanes = 12, kBiBitCount = 14,
                      kBiCompression = 16, kBiClrUsed = 32;

// Copying bytes avoids a misaligned access: the file header has 4-byte fields at offsets 2 and 10.
template <typename T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Store(BYTE* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// A count of 0 in the header means the full table for the depth, so 4 bits give 16 entries; above
// 8 bits there is none. Huge counts are capped at 0x7FFFFFFF so that the cast to int cannot turn
// negative and slip under the 256 limit in Read.
int ColorCount(const BYTE* header) {
    const DWORD used = Load<DWORD>(header + kBiClrUsed);
    if (used != 0) return used > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(used);
    switch (Load<WORD>(header + kBiBitCount)) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Bytes of the rows the header declares, each padded to 4 bytes; 0 when the
// header is not one this reader can draw (the reason in `why`).
std::int64_t DeclaredImageBytes(const BYTE* header, std::string& why) {
    const auto width = static_cast<std::int64_t>(Load<LONG>(header + kBiWidth));
    const auto height = static_cast<std::int64_t>(Load<LONG>(header + kBiHeight));
    const WORD planes = Load<WORD>(header + kBiPlanes);
    const WORD bits = Load<WORD>(header + kBiBitCount);
    if (planes != 1) {
        why = "planes " + std::to_string(planes) + " (only 1 is drawn)";
        return 0;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        why = "bit count " + std::to_string(bits) + " is not 1, 4, 8, 16, 24 or 32";
        return 0;
    }
    if (Load<DWORD>(header + kBiCompression) != kBiRgb) {
        why = "compressed or bit-field pixels are not drawn";
        return 0;
    }
    if (height < 0) {
        why = "top-down rows are not drawn";
        return 0;
    }
    // This has to precede the multiplication below: with both sides positive and bounded, the
    // product is never 0, which leaves 0 free to mean refusal.
    if (width <= 0 || height == 0 || width > CDIB::kMaxSide || height > CDIB::kMaxSide) {
        why = "size " + std::to_string(width) + " x " + std::to_string(height) +
              " is out of range";
        return 0;
    }
    // The bits of a row are rounded up to whole 32-bit units: 10 pixels at 24 bits are 240 bits,
    // (240 + 31) / 32 = 8 units, 32 bytes. The division must come before the multiplication by 4,
    // since its remainder is what gets dropped.
    const std::int64_t row = (width * bits + 31) / 32 * 4;
    const std::int64_t image = row * height;
    if (image > CDIB::kMaxPixelBytes) {
        why = "pixels of " + std::to_string(image) + " bytes are too large";
        return 0;
    }
    return image;
}

// Returns null instead of throwing when memory runs out, so each caller has to test the result. A
// size of 0, as for a picture without rows, still asks for one byte.
BYTE* NewBlock(std::size_t size) { return new (std::nothrow) BYTE[size == 0 ? 1 : size]; }

}  // namespace

CDIB::CDIB() { Create(16, 16); }

CDIB::~CDIB() = default;

// The old picture is released before anything can fail, so after FALSE the object is empty and its
// width and height read 0. A side of 0 is accepted.
BOOL CDIB::Create(int width, int height) {
    m_pInfo.reset();
    m_pBits.reset();
    m_nBitsSize = 0;
    if (width < 0 || height < 0) return FALSE;
    std::unique_ptr<BYTE[]> info(NewBlock(kInfoSize));
    if (!info) return FALSE;
    // One byte per pixel, rounded up to a multiple of 4: a width of 17 gives rows of 20 bytes.
    const std::size_t row = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t size = row * static_cast<std::size_t>(height);
    std::unique_ptr<BYTE[]> bits(NewBlock(size));
    if (!bits) return FALSE;

    std::memset(info.get(), 0, kInfoSize);
    BYTE* h = info.get();
    Store<DWORD>(h + kBiSize, kInfoHeaderSize);
    Store<LONG>(h + kBiWidth, width);
    Store<LONG>(h + kBiHeight, height);
    Store<WORD>(h + kBiPlanes, 1);
    Store<WORD>(h + kBiBitCount, 8);
    // A grey ramp: entry i has blue, green and red all equal to i, and the fourth byte stays 0
    // from the memset. Pixels are zeroed too, so the new picture is entirely black.
    for (int i = 0; i < 256; ++i) {
        BYTE* entry = h + kInfoHeaderSize + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<BYTE>(i);
    }
    std::memset(bits.get(), 0, size);
    m_pInfo = std::move(info);
    m_pBits = std::move(bits);
    m_nBitsSize = size;
    return TRUE;
}

// Everything is gathered in locals and stored at the very end, so a rejected file leaves the
// picture held before untouched.
BOOL CDIB::Read(platform::files::File* file) {
    const auto reject = [file](const std::string& why) {
        const std::string path = file->GetFilePath();
        purrl::log::Warn("picture " + (path.empty() ? std::string("(unnamed)") : path) + ": " +
                         why + "; not shown");
        return FALSE;
    };

    // The description field is for lists; the bitmap file follows it.
    BYTE description[kDescriptionSize];
    file->Read(description, kDescriptionSize);
    // Offsets inside the bitmap count from its own signature, not from the start of the file, so
    // both seeks below add this position.
    const std::uint64_t base = file->GetPosition();

    BYTE fileHeader[kFileHeaderSize];
    if (file->Read(fileHeader, kFileHeaderSize) != kFileHeaderSize) {
        return reject("too short for a bitmap file header");
    }
    if (Load<WORD>(fileHeader) != kSignature) return reject("no \"BM\" signature");
    const DWORD bfSize = Load<DWORD>(fileHeader + 2);
    const DWORD bfOffBits = Load<DWORD>(fileHeader + 10);

    BYTE header[kInfoHeaderSize];
    if (file->Read(header, kInfoHeaderSize) != kInfoHeaderSize) {
        return reject("too short for a bitmap header");
    }
    bool coreTable = false;
    const DWORD headerSize = Load<DWORD>(header);
    if (headerSize == kCoreHeaderSize) {
        // 40 bytes were taken before the header size was known, 28 more than this form has. Going
        // back makes the colour table read start right after the 12 bytes.
        file->Seek(static_cast<std::int64_t>(base + kFileHeaderSize), platform::files::File::begin);
        BYTE core[kCoreHeaderSize];
        if (file->Read(core, kCoreHeaderSize) != kCoreHeaderSize) {
            return reject("too short for a core bitmap header");
        }
        // The short header is rewritten in the 40-byte form so that the later steps need only one
        // layout. Fields left at zero mean uncompressed pixels and a full colour table for the
        // depth.
        std::memset(header, 0, sizeof header);
        Store<DWORD>(header + kBiSize, kInfoHeaderSize);
        Store<LONG>(header + kBiWidth, Load<WORD>(core + 4));
        Store<LONG>(header + kBiHeight, Load<WORD>(core + 6));
        Store<WORD>(header + kBiPlanes, Load<WORD>(core + 8));
        Store<WORD>(header + kBiBitCount, Load<WORD>(core + 10));
        coreTable = true;
    } else if (headerSize != kInfoHeaderSize) {
        return reject("header size " + std::to_string(headerSize) + " is not 40 or 12");
    }
    std::string why;
    const std::int64_t imageBytes = DeclaredImageBytes(header, why);
    if (imageBytes == 0) return reject(why);

    const int colors = ColorCount(header);
    if (colors > 256) {
        return reject(std::to_string(colors) + " colours do not fit a 256-entry table");
    }
    // Worked out in 64 bits so that an offset beyond the size turns negative instead of wrapping:
    // 1000 - 1078 gives -78, which is refused further down.
    const std::int64_t pixelSize = static_cast<std::int64_t>(bfSize) - bfOffBits;

    std::unique_ptr<BYTE[]> info(NewBlock(kInfoSize));
    if (!info) return reject("out of memory");
    std::memset(info.get(), 0, kInfoSize);
    std::memcpy(info.get(), header, kInfoHeaderSize);

    // The table is read from where the header ended, whatever the pixel offset says. At most 256
    // entries get this far, 1024 bytes.
    BYTE* table = info.get() + kInfoHeaderSize;
    if (!coreTable) {
        const auto tableBytes = static_cast<UINT>(4 * colors);
        if (file->Read(table, tableBytes) != tableBytes) return reject("colour table cut short");
    } else {
        // Core tables have 3 bytes per colour; each is spread to the 4-byte entry used in memory,
        // with the last byte cleared.
        for (int i = 0; i < colors; ++i) {
            if (file->Read(table + 4 * i, 3) != 3) return reject("colour table cut short");
            table[4 * i + 3] = 0;
        }
    }

    if (pixelSize < 0) return reject("bitmap size is smaller than its pixel offset");
    // Surplus bytes are allowed, missing ones are not. An 8-bit picture of 10 x 10 has rows of 12
    // bytes and needs 120; with a pixel offset of 1078 the file size must be at least 1198.
    if (pixelSize < imageBytes) {
        return reject("pixel block of " + std::to_string(pixelSize) + " bytes is shorter than " +
                      std::to_string(imageBytes) + " bytes of rows");
    }
    if (pixelSize > kMaxPixelBytes) return reject("pixel block is too large");
    const auto bitsSize = static_cast<std::size_t>(pixelSize);
    std::unique_ptr<BYTE[]> bits(NewBlock(bitsSize));
    if (!bits) return reject("out of memory");

    file->Seek(static_cast<std::int64_t>(base + bfOffBits), platform::files::File::begin);
    if (file->Read(bits.get(), static_cast<UINT>(bitsSize)) != bitsSize) {
        return reject("pixels cut short");
    }

    m_pInfo = std::move(info);
    m_pBits = std::move(bits);
    m_nBitsSize = bitsSize;
    return TRUE;
}

int CDIB::Width() { return m_pInfo ? Load<LONG>(m_pInfo.get() + kBiWidth) : 0; }

int CDIB::Height() { return m_pInfo ? Load<LONG>(m_pInfo.get() + kBiHeight) : 0; }

int CDIB::NumColors() { return m_pInfo ? ColorCount(m_pInfo.get()) : 0; }

// Points into the held block, so it must not be used after Create or a successful Read has
// replaced that block.
gdi::RGBQUAD* CDIB::ColorTable() {
    return m_pInfo ? reinterpret_cast<gdi::RGBQUAD*>(m_pInfo.get() + kInfoHeaderSize) : nullptr;
}

int CDIB::Draw(gdi::DC* /*dc*/, int /*x*/, int /*y*/) { return 0; }
