// Putting the cat on its surface and taking it off again. Drawing masks the
// sprite in over whatever the surface shows; erasing makes the surface
// repaint the last image's rectangle at once. No pixels are saved.
#include "engine/cat.h"
#include "engine/cat_chase.h"

void CCat::DrawSprite(gdi::DC* pDC, POINT position, int id) {
    std::unique_ptr<gdi::DC> desktopDC;
    if (!pDC) {
        platform::window::Window* desk = m_app.GetDesktop().GetDesktopWindow();
        if (!desk) return;
        desktopDC = desk->GetClientDC();
        pDC = desktopDC.get();
        if (!pDC) return;
    }

    const BOOL outline = m_app.GetOutlineCat();
    gdi::Bitmap* image = GetSprite(id, outline ? 2 : 0);
    if (!image) image = GetSprite(id, 0);
    if (!image) return;  // not one of the cat's sprites

    gdi::BITMAP bm{};
    image->GetObject(&bm);
    // Products in single precision, as the factor is kept; a stored factor
    // far out of range saturates instead of overflowing.
    const LONG W = SaturateToLong(static_cast<float>(bm.bmWidth) * m_fFactor);
    const LONG H = SaturateToLong(static_cast<float>(bm.bmHeight) * m_fFactor);
    const LONG x = position.x;
    const LONG y = position.y;
    m_rectDrawn = RECT{x, y, SaturatingAdd(x, W), SaturatingAdd(y, H)};
    StretchSprite(pDC, id, outline, image, x, y, W, H);
}

void CCat::StretchSprite(gdi::DC* pDC, int id, BOOL outline, gdi::Bitmap* image, LONG x, LONG y,
                         LONG W, LONG H) {
    auto imageDC = gdi::DC::CreateCompatibleDC(pDC);
    gdi::Bitmap* imageOld = imageDC->SelectObject(image);
    gdi::BITMAP bm{};
    image->GetObject(&bm);
    const LONG w = bm.bmWidth;
    const LONG h = bm.bmHeight;

    if (outline) {
        gdi::Bitmap mono = gdi::CreateBitmap(w, h, bm.bmPlanes, 1, nullptr);
        auto maskDC = gdi::DC::CreateCompatibleDC(pDC);
        gdi::Bitmap* maskOld = maskDC->SelectObject(&mono);
        maskDC->SetBkColor(RGB(0, 0, 0));
        // The lines become 0, everything else 1.
        maskDC->BitBlt(0, 0, w, h, imageDC.get(), 0, 0, gdi::NOTSRCCOPY);
        // Black under the lines only.
        pDC->StretchBlt(x, y, W, H, maskDC.get(), 0, 0, w, h, gdi::SRCAND);
        // The outline's 1 bits arrive as Color, its 0 bits as black.
        pDC->SetBkColor(m_crColor);
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->StretchBlt(x, y, W, H, imageDC.get(), 0, 0, w, h, gdi::SRCPAINT);
        maskDC->SelectObject(maskOld);
        maskDC.reset();
        mono.DeleteObject();
    } else {
        auto maskDC = gdi::DC::CreateCompatibleDC(pDC);
        gdi::Bitmap* maskOld = maskDC->SelectObject(GetSprite(id, 1));
        // The cat's area turns black, then the colour image (on black) fills it.
        pDC->StretchBlt(x, y, W, H, maskDC.get(), 0, 0, w, h, gdi::SRCAND);
        pDC->StretchBlt(x, y, W, H, imageDC.get(), 0, 0, w, h, gdi::SRCPAINT);
        maskDC->SelectObject(maskOld);
    }

    imageDC->SelectObject(imageOld);
}

void CCat::Erase(platform::window::Window* pSurface) {
    // Two pixels more on the left and top each time, kept in m_rectDrawn.
    m_rectDrawn.left = SaturatingSub(m_rectDrawn.left, 2);
    m_rectDrawn.top = SaturatingSub(m_rectDrawn.top, 2);
    if (!pSurface) return;
    pSurface->InvalidateRect(&m_rectDrawn, TRUE);
    pSurface->UpdateWindow();
}
