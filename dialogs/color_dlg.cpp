#include "dialogs/color_dlg.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/device.h"
#include "platform/gdi/palette.h"
#include "platform/window/dialog/data_exchange.h"
#include "platform/window/message_box.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// The map entry each small button edits in colour mode; in outline mode the
// outline button edits the cat's outline colour instead.
struct ButtonTarget {
    int nID;
    int entry;
};
constexpr ButtonTarget kButtons[] = {
    {IDC_COLOR_OUTLINE, 1}, {IDC_COLOR_BODY, 0}, {IDC_COLOR_1, 4},
    {IDC_COLOR_2, 3},       {IDC_COLOR_3, 2},
};

// What outline mode leaves without meaning: the body and the three further
// colours.
constexpr int kColourModeOnly[] = {IDC_LABEL_BODY, IDC_LABEL_1, IDC_LABEL_2, IDC_LABEL_3,
                                   IDC_COLOR_BODY, IDC_COLOR_1, IDC_COLOR_2, IDC_COLOR_3};

bool PtInRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CColorDlg::CColorDlg(FrameWnd* pParent, CColorHost& host, CCat* pCat)
    : CDialog(IDD_COLOR, pParent), m_pCat(pCat), m_host(host) {
    const gdi::COLORMAP* map = m_host.GetColorMapEntries();
    std::copy(map, map + kColorMapCount, m_savedColorMap.begin());
    m_crSavedColor = m_pCat->m_crColor;
    for (const ButtonTarget& b : kButtons) {
        const int nID = b.nID;
        OnControl(nID, BN_CLICKED, [this, nID] { OnColorButton(nID); });
    }
}

void CColorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREVIEW, m_ctlPreview);
}

BOOL CColorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_host.GetOutlineCat())
        for (int nID : kColourModeOnly) EnableDlgItem(nID, FALSE);
    ShowButtonColors();
    return TRUE;
}

void CColorDlg::ShowButtonColors() {
    const bool outline = m_host.GetOutlineCat();
    const gdi::COLORMAP* map = m_host.GetColorMapEntries();
    for (const ButtonTarget& b : kButtons) {
        CButton button;
        button.Attach(this, b.nID);
        button.SetSwatch(outline && b.nID == IDC_COLOR_OUTLINE ? m_pCat->m_crColor
                                                               : map[b.entry].to);
    }
}

RECT CColorDlg::PreviewRect() const {
    const RECT screen = m_ctlPreview.GetWindowRect();
    POINT tl{screen.left, screen.top}, br{screen.right, screen.bottom};
    ScreenToClient(&tl);
    ScreenToClient(&br);
    return {tl.x, tl.y, br.x, br.y};
}

void CColorDlg::OnPaint(gdi::DC* pDC) {
    // The outlined-cat setting may have changed from the tray menu since.
    ShowButtonColors();
    const RECT frame = PreviewRect();
    const BOOL outline = m_host.GetOutlineCat();
    gdi::Bitmap* image = outline ? m_pCat->GetSprite(kOutlinePreviewSprite, 2)
                                 : m_pCat->GetSprite(kColorPreviewSprite, 0);
    gdi::BITMAP bm{};
    if (!image || !image->GetObject(&bm)) return;  // the art failed to load
    const LONG w = bm.bmWidth;
    const LONG h = bm.bmHeight;
    const LONG x = frame.left + (frame.right - kZoom * w - frame.left) / 2;
    const LONG y = frame.top + (frame.bottom - kZoom * h - frame.top) / 2;

    // The lines alone in the outline colour, or the cat through its mask,
    // over the dialog's background: as the cat itself is drawn.
    m_pCat->StretchSprite(pDC, outline ? kOutlinePreviewSprite : kColorPreviewSprite, outline,
                          image, x, y, kZoom * w, kZoom * h);
}

void CColorDlg::OnLButtonUp(UINT nFlags, POINT point) {
    POINT onScreen = point;
    ClientToScreen(&onScreen);
    if (PtInRect(m_ctlPreview.GetWindowRect(), onScreen)) {
        // The colour as the person sees it, whatever drew it.
        COLORREF clicked = gdi::CLR_INVALID;
        if (auto dc = GetClientDC()) clicked = gdi::GetPixel(dc.get(), point.x, point.y);
        std::optional<int> target;
        if (clicked == gdi::CLR_INVALID) {
            // Off the pixels: nothing to match.
        } else if (m_host.GetOutlineCat()) {
            if (clicked == m_pCat->m_crColor) target = kOutlineColor;
        } else {
            // The first entry showing that colour: the lower one wins a tie.
            const gdi::COLORMAP* map = m_host.GetColorMapEntries();
            for (int i = 0; i < kColorMapCount && !target; ++i)
                if (map[i].to == clicked) target = i;
        }
        if (target) ChooseColorFor(*target);
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CColorDlg::OnColorButton(int nID) {
    for (const ButtonTarget& b : kButtons) {
        if (b.nID != nID) continue;
        const bool outlineButton = nID == IDC_COLOR_OUTLINE && m_host.GetOutlineCat();
        ChooseColorFor(outlineButton ? kOutlineColor : b.entry);
        return;
    }
}

COLORREF& CColorDlg::TargetColor(int target) {
    if (target == kOutlineColor) return m_pCat->m_crColor;
    return m_host.GetColorMapEntries()[target].to;
}

void CColorDlg::ChooseColorFor(int target) {
    CColorDialog chooser(TargetColor(target), CC_RGBINIT | CC_PREVENTFULLOPEN, this);
    chooser.m_pCustColors = &m_host.GetCustomColors();
    if (chooser.DoModal() != IDOK) return;

    // Stored as the display shows it, so that a later click on it finds it.
    COLORREF& colour = TargetColor(target);
    colour = chooser.GetColor();
    if (auto dc = GetClientDC()) colour = gdi::GetNearestColor(dc.get(), colour);
    if (target != kOutlineColor) {
        m_pCat->FreeSprites();
        m_pCat->LoadSprites();
    }
    ShowButtonColors();
    InvalidateRect(nullptr, TRUE);
}

void CColorDlg::OnCancel() {
    // What the dialog found is put back. The outlined-cat setting may have
    // changed while the dialog was open (from the tray menu), so the other
    // mode's colours are put back as well when they differ.
    gdi::COLORMAP* map = m_host.GetColorMapEntries();
    const bool mapChanged = !std::equal(m_savedColorMap.begin(), m_savedColorMap.end(), map);
    m_pCat->m_crColor = m_crSavedColor;
    if (!m_host.GetOutlineCat() || mapChanged) {
        std::copy(m_savedColorMap.begin(), m_savedColorMap.end(), map);
        m_pCat->FreeSprites();
        m_pCat->LoadSprites();
    }
    CDialog::OnCancel();
}
