#include "dialogs/about_dlg.h"

#include "platform/gdi/gdi.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

LONG CeilDiv(LONG a, LONG b) {
    return (a + b - 1) / b;
}

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

SIZE CAboutDlg::AdjustBaseUnits(SIZE font) const {
    // A font wider than the picture's makes the box taller, a taller one
    // wider, so the picture grows alike in both directions.
    SIZE b = font;
    if (b.cx * kPictureUnitY > b.cy * kPictureUnitX)
        b.cy = CeilDiv(b.cx * kPictureUnitY, kPictureUnitX);
    else
        b.cx = CeilDiv(b.cy * kPictureUnitX, kPictureUnitY);
    return b;
}

RECT CAboutDlg::PictureRect(const RECT& client, SIZE picture) const {
    SIZE b = BaseUnits();
    if (b.cx <= 0 || b.cy <= 0) b = {kPictureUnitX, kPictureUnitY};
    const LONG w = picture.cx * b.cx / kPictureUnitX;
    const LONG h = picture.cy * b.cy / kPictureUnitY;
    return {client.left, client.bottom - h, client.left + w, client.bottom};
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The version of this build and the systems it runs on.
    SetDlgItemText(IDC_ABOUT_VERSION, "Version " PURRL_VERSION " for");
    SetDlgItemText(IDC_ABOUT_PLATFORM1, "Linux desktops:");
    SetDlgItemText(IDC_ABOUT_PLATFORM2, "X11 and XWayland");
    SetDlgItemText(IDC_ABOUT_DATE, PURRL_RELEASE_DATE);
    return TRUE;
}

void CAboutDlg::OnPaint(gdi::DC* pDC) {
    // Loaded for this paint only: the box is seldom open.
    gdi::Bitmap picture = gdi::LoadBitmap(m_pModule ? m_pModule : GetResourceModule(), IDB_ABOUT);
    gdi::BITMAP bm{};
    if (!picture.GetObject(&bm)) return;
    const LONG w = bm.bmWidth;
    const LONG h = bm.bmHeight;

    auto imageDC = gdi::DC::CreateCompatibleDC(pDC);
    gdi::Bitmap* imageOld = imageDC->SelectObject(&picture);
    // The mask: the cats 0, the background 1.
    gdi::Bitmap mono = gdi::CreateBitmap(w, h, bm.bmPlanes, 1, nullptr);
    auto maskDC = gdi::DC::CreateCompatibleDC(pDC);
    gdi::Bitmap* maskOld = maskDC->SelectObject(&mono);
    maskDC->SetBkColor(RGB(0, 0, 0));
    maskDC->BitBlt(0, 0, w, h, imageDC.get(), 0, 0, gdi::NOTSRCCOPY);

    // Bottom-left, as large as the dialog units make the place the
    // template gives it; a client area smaller than laid out cuts it at the
    // top and the right.
    const RECT place = PictureRect(GetClientRect(), {w, h});
    const LONG pw = place.right - place.left;
    const LONG ph = place.bottom - place.top;
    pDC->StretchBlt(place.left, place.top, pw, ph, maskDC.get(), 0, 0, w, h, gdi::SRCAND);
    pDC->SetBkColor(kPictureColor);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->StretchBlt(place.left, place.top, pw, ph, imageDC.get(), 0, 0, w, h, gdi::SRCPAINT);

    maskDC->SelectObject(maskOld);
    maskDC.reset();
    mono.DeleteObject();
    imageDC->SelectObject(imageOld);
}
