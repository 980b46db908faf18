/*
 * Implements drawing contexts over two kinds of target: a bitmap put in by SelectObject, or a
 * surface whose target, origin and clip ForSurface sets. The text and background colours live in
 * DC, the other state used here in Impl. SelectClipRgn recomputes the clip in force, and fills
 * walk its rectangles through ForEachVisible, which shifts them to bitmap coordinates. Each part
 * filled is then reported through Damage, while block transfers hand both contexts to
 * detail::Transfer.
 */
#include <cstdint>

#include "platform/gdi/dc_impl.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/regions.h"

namespace gdi {

DC::DC() : m_impl(std::make_unique<Impl>()) {}

DC::~DC() {
    // ForSurface never marks its target as selected, so only a bitmap from SelectObject has a mark
    // to clear.
    if (!m_impl->surface && m_impl->bitmap) m_impl->bitmap->m_selectedInto = nullptr;
}

std::unique_ptr<DC> DC::CreateCompatibleDC(const DC* /*other*/) {
    // Every context here draws true colour, so compatibility asks nothing.
    return std::unique_ptr<DC>(new DC());
}

std::unique_ptr<DC> DC::ForSurface(Bitmap* target, POINT origin, const Region& clip,
                                   std::function<void(const RECT&)> onDamage) {
    std::unique_ptr<DC> dc(new DC());
    Impl& d = *dc->m_impl;
    d.surface = true;
    d.bitmap = target;
    d.origin = origin;
    d.surfaceClip = clip;
    d.clip = clip;
    d.onDamage = std::move(onDamage);
    return dc;
}

Bitmap* DC::SelectObject(Bitmap* bitmap) {
    Impl& d = *m_impl;
    // A surface draws into its window's store; nothing can be selected.
    if (d.surface) return nullptr;
    // A bitmap sits in one context at a time. This refusal returns null, just as a first
    // successful selection does.
    if (bitmap && bitmap->m_selectedInto && bitmap->m_selectedInto != this) return nullptr;
    Bitmap* previous = d.bitmap;
    // Unmark before marking: when the same bitmap is selected again, the reverse order would leave
    // it unmarked.
    if (previous) previous->m_selectedInto = nullptr;
    d.bitmap = bitmap;
    if (bitmap) bitmap->m_selectedInto = this;
    return previous;
}

Bitmap* DC::GetSelectedBitmap() const {
    return m_impl->surface ? nullptr : m_impl->bitmap;
}

COLORREF DC::SetTextColor(COLORREF c) {
    const COLORREF previous = m_textColor;
    m_textColor = c;
    return previous;
}

COLORREF DC::SetBkColor(COLORREF c) {
    const COLORREF previous = m_bkColor;
    m_bkColor = c;
    return previous;
}

BOOL DC::BitBlt(LONG x, LONG y, LONG w, LONG h, const DC* src, LONG xSrc, LONG ySrc, DWORD rop) {
    return StretchBlt(x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

BOOL DC::StretchBlt(LONG x, LONG y, LONG w, LONG h, const DC* src, LONG xSrc, LONG ySrc, LONG wSrc,
                    LONG hSrc, DWORD rop) {
    if (!src) return FALSE;
    return detail::Transfer(*m_impl, m_textColor, m_bkColor, x, y, w, h, *src->m_impl,
                            src->m_bkColor, xSrc, ySrc, wSrc, hSrc, rop);
}

int DC::SelectClipRgn(const Region* rgn) {
    Impl& d = *m_impl;
    d.hasUserClip = rgn != nullptr;
    d.userClip = rgn ? *rgn : Region();
    // A surface starts again from surfaceClip, so successive selections replace each other instead
    // of narrowing further, and null restores the full surface clip.
    if (d.surface) {
        d.clip = d.surfaceClip;
        if (rgn) d.clip.Intersect(*rgn);
    } else {
        d.clip = d.userClip;
    }
    // With no clip in force d.clip is empty, yet drawing reaches the whole bitmap, so the bitmap
    // decides the answer.
    if (!d.surface && !d.hasUserClip) {
        return (d.bitmap && !d.bitmap->IsEmpty()) ? SIMPLEREGION : NULLREGION;
    }
    return RegionKind(d.clip);
}

const Region* DC::GetClipRegion() const {
    const Impl& d = *m_impl;
    // Null means that only the bitmap's edges limit drawing. Otherwise the pointer is to the live
    // clip, which the next SelectClipRgn changes.
    return (d.surface || d.hasUserClip) ? &d.clip : nullptr;
}

int DC::GetClipBox(RECT* out) const {
    const Impl& d = *m_impl;
    if (d.surface || d.hasUserClip) {
        *out = d.clip.Bounds();
        return RegionKind(d.clip);
    }
    if (!d.bitmap || d.bitmap->IsEmpty()) {
        *out = RECT{};
        return NULLREGION;
    }
    *out = RECT{0, 0, d.bitmap->Width(), d.bitmap->Height()};
    return SIMPLEREGION;
}

namespace {

// Fills the visible part of a logical rectangle, pixel by pixel kind.
void Fill(DC::Impl& d, const RECT& r, std::uint32_t set, std::uint32_t keep, std::uint8_t bit) {
    if (IsRectEmpty(r)) return;
    const detail::Box area = detail::LogicalToBitmap(d, r.left, r.top, r.right, r.bottom);
    // The null test is needed here because ForEachVisible makes its own only later.
    const bool clearing = d.bitmap && d.bitmap->GetKind() == Bitmap::Kind::Overlay && set == 0 &&
                          keep == detail::kKeepAll;
    detail::ForEachVisible(d, area, [&](const detail::Box& b) {
        Bitmap& bmp = *d.bitmap;
        if (clearing) {
            // Clearing gives tiles back instead of filling them.
            bmp.ClearOverlay(detail::ToRect(b));
            detail::Damage(d, b);
            return;
        }
        for (std::int64_t y = b.top; y < b.bottom; ++y) {
            const LONG yy = static_cast<LONG>(y);
            if (bmp.GetKind() == Bitmap::Kind::Monochrome) {
                std::uint8_t* row = bmp.MonoRow(yy);
                for (std::int64_t x = b.left; x < b.right; ++x) row[x] = bit;
                continue;
            }
            if (bmp.GetKind() == Bitmap::Kind::Overlay) {
                // ForEachVisible has cut b at tile borders, so one run holds this whole row of the
                // part.
                const Bitmap::OverlayRun run = bmp.WriteOverlay(static_cast<LONG>(b.left), yy);
                std::fill_n(run.set, b.right - b.left, set);
                std::fill_n(run.keep, b.right - b.left, keep);
                continue;
            }
            std::uint32_t* row = bmp.ColorRow(yy);
            for (std::int64_t x = b.left; x < b.right; ++x) row[x] = set;
        }
        detail::Damage(d, b);
    });
}

}  // namespace

void DC::FillSolidRect(const RECT& r, COLORREF c) {
    // Monochrome pixels become 1 from half brightness up: grey 128,128,128 sums to 384 and gives
    // 1, pure red sums to 255 and gives 0.
    const std::uint8_t bit = (GetRValue(c) + GetGValue(c) + GetBValue(c)) >= 384 ? 1 : 0;
    // Red 0x000000FF is stored as 0x00FF0000. Black also has set 0, but its keep of 0 stops Fill
    // from taking it for clearing.
    Fill(*m_impl, r, detail::SwapRB(c) & detail::kRgbMask, 0, bit);
}

void DC::ClearToTransparent(const RECT& r) {
    if (!m_impl->bitmap || m_impl->bitmap->GetKind() != Bitmap::Kind::Overlay) return;
    Fill(*m_impl, r, 0, detail::kKeepAll, 0);
}

}  // namespace gdi
