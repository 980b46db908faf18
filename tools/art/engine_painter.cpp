// The sheet's painter: the cat itself, drawing each sprite with
// CCat::DrawSprite onto a bitmap of the drawing library, loaded from the
// application's embedded resources, so the sheet shows what users see.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/cat.h"
#include "engine/fake_cat_host.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "sheet_painter.h"

namespace {

// Source colours of the art, in colour-map order.
constexpr COLORREF kFrom[5] = {0x00C0C0C0, 0x00808080, 0x00FFFF00, 0x00008080, 0x00000080};

// The cat stores its parameters when it goes; a sheet must never touch the
// user's settings, so it keeps them in a folder of its own for the run.
class PrivateSettings {
public:
    PrivateSettings() {
        char tmpl[] = "/tmp/purrl-sheet-XXXXXX";
        if (const char* dir = mkdtemp(tmpl)) {
            m_dir = dir;
            setenv("XDG_CONFIG_HOME", dir, 1);
        }
    }
    ~PrivateSettings() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    bool Ok() const { return !m_dir.empty(); }

private:
    std::filesystem::path m_dir;
};

class EnginePainter : public SheetPainter {
public:
    EnginePainter() {
        m_host.m_pModule = platform::module::GetModuleHandleA(nullptr);
        for (int i = 0; i < 5; ++i) m_host.m_colorMap[i] = {kFrom[i], kFrom[i]};
        m_cat = std::make_unique<CCat>(m_host);
    }

    bool Ok() const {
        if (!m_settings.Ok()) return false;
        for (int id : CCat::kSpriteOrder)
            if (!m_cat->GetSprite(id, 0) || m_cat->GetSprite(id, 0)->IsEmpty()) return false;
        return true;
    }

    SIZE SpriteSize(int id) override {
        const gdi::Bitmap* b = m_cat->GetSprite(id, 0);
        return {b->Width(), b->Height()};
    }

    void Draw(art::RgbaImage& canvas, int x, int y, int id, const Mode& mode,
              float factor) override {
        Use(mode);
        m_cat->m_fFactor = factor;
        const SIZE s = SpriteSize(id);
        const LONG W = static_cast<LONG>(s.cx * factor), H = static_cast<LONG>(s.cy * factor);
        // The canvas under the sprite goes into a surface, the cat draws on
        // it, and the result comes back.
        gdi::Bitmap surface = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, W, H);
        for (LONG py = 0; py < H; ++py)
            for (LONG px = 0; px < W; ++px)
                surface.ColorRow(py)[px] = canvas.at(x + px, y + py) & 0xFFFFFF;
        auto dc = gdi::DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(RECT{0, 0, W, H}));
        m_cat->DrawSprite(dc.get(), POINT{0, 0}, id);
        dc.reset();
        for (LONG py = 0; py < H; ++py)
            for (LONG px = 0; px < W; ++px)
                canvas.at(x + px, y + py) = 0xFF000000u | surface.ColorRow(py)[px];
    }

private:
    void Use(const Mode& mode) {
        m_host.m_bOutlineCat = mode.outline ? TRUE : FALSE;
        m_cat->m_crColor = mode.outlineColor;
        if (mode.outline) return;
        bool changed = false;
        for (int i = 0; i < 5; ++i) {
            changed = changed || m_host.m_colorMap[i].to != mode.to[i];
            m_host.m_colorMap[i].to = mode.to[i];
        }
        if (changed) {
            m_cat->FreeSprites();
            m_cat->LoadSprites();
        }
    }

    PrivateSettings m_settings;  // before the cat, which reads them
    CFakeCatHost m_host;
    std::unique_ptr<CCat> m_cat;
};

}  // namespace

std::unique_ptr<SheetPainter> MakeEnginePainter() {
    auto p = std::make_unique<EnginePainter>();
    if (!p->Ok()) return nullptr;
    return p;
}
