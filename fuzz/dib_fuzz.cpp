// Feeds arbitrary bytes to the picture reader as a picture file, then draws
// and makes a palette from whatever it accepts: an accepted picture must be
// drawable without reading past its blocks, and a refused one must leave the
// previous picture untouched.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "picture/description.h"
#include "picture/dib_palette.h"
#include "picture/picture_file.h"
#include "platform/base/log.h"
#include "platform/files/file.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        purrl::log::SetSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    // Rejection messages are kept once each; forget them so memory stays flat.
    purrl::log::ResetForTesting();

    platform::files::MemoryFile file(std::span(data, size), "fuzz.pur");
    CDIB dib;
    const std::vector<BYTE> before(dib.Bits(), dib.Bits() + dib.BitsSize());
    const BOOL read = dib.Read(&file);
    if (!read) {
        Check(dib.Width() == 16 && dib.Height() == 16 && dib.NumColors() == 256);
        Check(dib.BitsSize() == before.size() &&
              std::memcmp(dib.Bits(), before.data(), before.size()) == 0);
    } else {
        const std::int64_t w = dib.Width(), h = dib.Height();
        const gdi::BITMAPINFOHEADER& header = dib.GetInfo()->bmiHeader;
        const std::int64_t bits = header.biBitCount;
        const bool runs =
            header.biCompression == gdi::BI_RLE8 || header.biCompression == gdi::BI_RLE4;
        Check(w > 0 && h > 0 && dib.NumColors() <= 256);
        // Rows are all there; a run-length stream is as long as its block.
        Check(runs || (w * bits + 31) / 32 * 4 * h <= static_cast<std::int64_t>(dib.BitsSize()));

        CDIBPalette palette;
        Check(palette.CreateFromDIB(&dib) == (dib.NumColors() > 0 ? TRUE : FALSE));

        // Centred in a small window as the cat window shows it; only the
        // visible middle is converted.
        static gdi::Bitmap target = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, 48, 32);
        auto dc = gdi::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(&target);
        dib.Draw(dc.get(), static_cast<int>(24 - w / 2), static_cast<int>(16 - h / 2));
        if (runs) {
            // Decoded on the fly as well, scaled down into a clipped corner,
            // straight from the stream as read.
            const gdi::Region clip(RECT{3, 2, 20, 9});
            dc->SelectClipRgn(&clip);
            gdi::StretchDIBits(dc.get(), 1, 1, 19, 11, 0, 0, static_cast<int>(w),
                               static_cast<int>(h), dib.Bits(), dib.BitsSize(), dib.GetInfo(),
                               gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
        }
        dc->SelectObject(nullptr);
    }
    const std::string text = DescriptionFromField(std::span(data, std::min<std::size_t>(size, 30)));
    Check(text.size() <= 3 * kPictureDescriptionSize);
    return 0;
}
