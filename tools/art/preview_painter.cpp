// A painter of our own for previewing the art without the engine: it loads
// the embedded bitmaps, applies the colour map to the colour table, and
// masks them onto the canvas the way the cat draws (mask AND, image OR,
// nearest-neighbour stretching). Kept as a debugging aid.
#include <map>

#include "dib_read.h"
#include "platform/module/module.h"
#include "sheet_painter.h"
#include "sprite_table.h"

namespace {

// COLORREF keeps red in the low byte, art::Rgb in the high one: 0xFFFF00 becomes 0x00FFFF.
art::Rgb FromColorref(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class PreviewPainter : public SheetPainter {
public:
    // Stops at the first bitmap that is missing or unreadable, so true means that every id of
    // kSprites is in m_dibs and the at() lookups find it.
    bool Load() {
        const auto* module = platform::module::GetModuleHandleA(nullptr);
        for (const art::SpriteSpec& s : art::kSprites) {
            for (int id : {s.id, s.maskId, s.outlineId}) {
                auto bytes = module->FindResource(platform::module::ResType::Bitmap, id);
                if (!bytes) return false;
                auto dib = art::ReadDib(*bytes);
                if (!dib) return false;
                m_dibs[id] = std::move(*dib);
            }
        }
        return true;
    }

    SIZE SpriteSize(int id) override {
        const art::Dib& d = m_dibs.at(id);
        return {d.width, d.height};
    }

    // `id` must be a sprite's own id from kSprites, not that of a mask or outline. In colour mode
    // mode.to needs five entries.
    void Draw(art::RgbaImage& canvas, int x, int y, int id, const Mode& mode,
              float factor) override {
        const art::SpriteSpec* s = art::FindSprite(id);
        const art::Dib& img = m_dibs.at(mode.outline ? s->outlineId : s->id);
        const art::Dib& mask = m_dibs.at(s->maskId);
        // A copy, so that recolouring for one mode does not leak into the next drawing.
        std::vector<art::Rgb> table = img.table;
        if (!mode.outline) {
            static const COLORREF from[5] = {0xC0C0C0, 0x808080, 0xFFFF00, 0x008080, 0x000080};
            for (auto& e : table)
                for (int i = 0; i < 5; ++i)
                    if (e == FromColorref(from[i])) {
                        // Leaving the loop here keeps a new colour from matching a later entry and
                        // being mapped twice.
                        e = FromColorref(mode.to[i]);
                        break;
                    }
        }
        const int w = img.width, h = img.height;
        const int W = static_cast<int>(w * factor), H = static_cast<int>(h * factor);
        for (int dy = 0; dy < H; ++dy) {
            for (int dx = 0; dx < W; ++dx) {
                // Integer division keeps the source inside the bitmap: at width 34 and factor 3,
                // dx 101 gives 101 * 34 / 102 = 33.
                const int sx = dx * w / W, sy = dy * h / H;
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) continue;
                std::uint32_t& p = canvas.at(px, py);
                const std::uint8_t v = img.index.at(sx, sy);
                if (mode.outline) {
                    if (v) p = 0xFF000000u | FromColorref(mode.outlineColor);
                } else {
                    // Opaque pixels are blackened first, or the OR would mix the background into
                    // the sprite's colour. Around the sprite the image is black, so the OR leaves
                    // the background as it was.
                    if (mask.index.at(sx, sy) == 0) p = 0xFF000000u;
                    p |= table[v];
                }
            }
        }
    }

private:
    std::map<int, art::Dib> m_dibs;
};

}  // namespace

std::unique_ptr<SheetPainter> MakePreviewPainter() {
    auto p = std::make_unique<PreviewPainter>();
    // A partly loaded painter is dropped here and never reaches the caller.
    if (!p->Load()) return nullptr;
    return p;
}
