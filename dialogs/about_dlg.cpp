#include "dialogs/about_dlg.h"

#include "platform/gdi/gdi.h"
#include "res/resource_ids.h"

using namespace platform::window;

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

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

    // Bottom-left, at its natural size: a small client area cuts it at the
    // top and the right.
    const RECT client = GetClientRect();
    const LONG x = client.left;
    const LONG y = client.bottom - h;
    pDC->BitBlt(x, y, w, h, maskDC.get(), 0, 0, gdi::SRCAND);
    pDC->SetBkColor(kPictureColor);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->BitBlt(x, y, w, h, imageDC.get(), 0, 0, gdi::SRCPAINT);

    maskDC->SelectObject(maskOld);
    maskDC.reset();
    mono.DeleteObject();
    imageDC->SelectObject(imageOld);
}
