// The sprite set: thirty colour images recoloured through the application's
// colour map, thirty masks and thirty outlines, all from the module's
// bitmap resources.
#include "engine/cat.h"
#include "engine/sprite_table.h"

// Checked at compile time because LoadSprites fills each block in table order while kSpriteOrder
// states the order expected of m_bitmaps.
static_assert(
    [] {
        for (int i = 0; i < CCat::kSpriteCount; ++i)
            if (kCatSprites[i].id != CCat::kSpriteOrder[i]) return false;
        return true;
    }(),
    "the sprite table and the order of m_bitmaps must agree");

void CCat::LoadSprites() {
    const platform::module::Module* module = m_app.GetModule();
    for (int i = 0; i < kSpriteCount; ++i)
        m_bitmaps[i] = gdi::CreateMappedBitmap(module, kCatSprites[i].id, 0, m_app.GetColorMap(),
                                               m_app.GetColorMapCount());
    // Masks take the second block, slots 30 to 59, and outlines the third, 60 to 89; only the
    // colour images go through the colour map.
    for (int i = 0; i < kSpriteCount; ++i)
        m_bitmaps[kSpriteCount + i] = gdi::LoadBitmap(module, kCatSprites[i].maskId);
    for (int i = 0; i < kSpriteCount; ++i)
        m_bitmaps[2 * kSpriteCount + i] = gdi::LoadBitmap(module, kCatSprites[i].outlineId);
}

void CCat::FreeSprites() {
    for (gdi::Bitmap& b : m_bitmaps) b.DeleteObject();
}

// Id 133 sits at table position 2, so kind 1 gives slot 1 * 30 + 2 = 32. Any kind but 1 or 2 means
// the colour image.
gdi::Bitmap* CCat::GetSprite(int id, int kind) {
    const int index = CatSpriteIndex(id);
    if (index < 0) return nullptr;
    const int block = (kind == 1 || kind == 2) ? kind : 0;
    return &m_bitmaps[block * kSpriteCount + index];
}
