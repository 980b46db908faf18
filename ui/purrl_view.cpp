#include "ui/purrl_view.h"

#include "dialogs/settings_dlg.h"

#include "platform/base/log.h"
#include "platform/files/disk_file.h"
#include "platform/files/full_path.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/regions.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/popup_menu.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// How the settings record a picture just opened: one shipped in the data
// folder by its name, as the default "./backgr.pur" is, so that the settings
// of a build-tree copy still find it in the installed copy's folder (and the
// reverse); any other picture by its full path.
std::string RecordedPath(const std::string& fullPath, const std::string& dataFolder) {
    if (!dataFolder.empty() && platform::files::DirectoryOf(fullPath) == dataFolder)
        return "./" + fullPath.substr(dataFolder.size() + 1);
    return fullPath;
}

}  // namespace

CPurrlView::CPurrlView(CPurrlApp& app) : View("CPurrlView"), m_app(app) {
    m_crBackground = kFieldGrey;
    Commands().OnCommand(ID_CAT_TRACK, [this] { OnCatTrack(); });
    Commands().OnUpdateCommandUI(ID_CAT_TRACK, [this](CCmdUI* ui) { OnUpdateCatTrack(ui); });
    Commands().OnCommand(ID_CAT_SETTINGS, [this] { OnCatSettings(); });
    // Loaded even while the display switch is off, so that switching it on
    // shows the picture at once.
    LoadBackground(m_app.m_strBackgroundPicturePath);
}

CPurrlView::~CPurrlView() {
    FreeBackground();
}

void CPurrlView::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kCatTimerId || !m_app.m_pCat) return;
    m_app.m_pCat->Step(this, TRUE);
    m_app.SleepQuietTicks(this);
}

void CPurrlView::OnLButtonDown(UINT, POINT) {
    if (!m_app.m_pCat) return;
    m_app.WakeCat();
    m_app.m_pCat->StartDroppings();
}

void CPurrlView::OnRButtonDown(UINT, POINT point) {
    ClientToScreen(&point);
    std::unique_ptr<Menu> menu = LoadMenuA(m_app.GetModule(), IDR_CAT_MENU);
    if (!menu) return;
    Menu* popup = menu->GetSubMenu(0);
    if (!popup) return;
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_app.m_pMainWnd, nullptr);
}

void CPurrlView::OnCatTrack() {
    if (!m_app.m_pCat) return;
    m_app.WakeCat();
    m_app.m_pCat->m_bTracking = m_app.m_pCat->m_bTracking == 0 ? 1 : 0;
}

void CPurrlView::OnUpdateCatTrack(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_app.m_pCat && m_app.m_pCat->m_bTracking ? 1 : 0);
}

void CPurrlView::OnCatSettings() {
    CCat* cat = m_app.m_pCat;
    if (!cat) return;
    CSettingsDlg dlg;
    dlg.m_nTravelDistance = cat->m_nTravelDistance;
    dlg.m_nUpdateFrequency = cat->m_nUpdateFrequency;
    dlg.m_nExtraDelay = cat->m_nExtraDelay;
    dlg.m_fFactor = cat->m_fFactor;
    dlg.m_bBackgroundImage = m_app.m_bBackgroundImage;
    dlg.m_bOutlineCat = m_app.m_bOutlineCat;
    dlg.m_bKeepOnTop = m_app.m_bKeepOnTop;
    if (dlg.DoModal() != platform::window::IDOK) return;

    // The cat is on the desktop while the main window is minimised.
    platform::window::FrameWnd* frame = GetParentFrame();
    WINDOWPLACEMENT wp{};
    const bool desktop =
        frame && frame->GetWindowPlacement(&wp) && wp.showCmd == platform::window::SW_SHOWMINIMIZED;
    if (desktop)
        m_app.StopDesktopCat();
    else
        KillTimer(kCatTimerId);
    cat->m_nTravelDistance = dlg.m_nTravelDistance;
    cat->m_nUpdateFrequency = dlg.m_nUpdateFrequency;
    cat->m_nExtraDelay = dlg.m_nExtraDelay;
    cat->m_fFactor = dlg.m_fFactor;
    m_app.m_bBackgroundImage = dlg.m_bBackgroundImage;
    m_app.m_bOutlineCat = dlg.m_bOutlineCat;
    m_app.SetKeepOnTop(dlg.m_bKeepOnTop);
    if (desktop) {
        m_app.StartDesktopCat();
    } else {
        // Erased whole, so that the field is drawn with or without the picture.
        InvalidateRect(nullptr, TRUE);
        SetTimer(kCatTimerId, cat->m_nUpdateFrequency);
    }
}

void CPurrlView::FreeBackground() {
    m_pPalette.reset();
    m_pPicture.reset();
}

void CPurrlView::LoadBackground(const std::string& path, bool recordOpened) {
    platform::files::DiskFile file;
    try {
        file.Open(path);
    } catch (const platform::files::FileException& e) {
        // The path stays as the user or the settings gave it. An empty path
        // is no picture chosen, not a fault.
        if (!path.empty())
            purrl::log::Warn("background picture " + std::string(e.what()) + "; grey background");
        FreeBackground();
        return;
    }
    if (recordOpened) {
        m_app.m_strBackgroundPicturePath = RecordedPath(file.GetFilePath(), m_app.m_strDataFolder);
    }

    m_pPicture = std::make_unique<CDIB>();
    BOOL bRead = FALSE;
    try {
        bRead = m_pPicture->Read(&file);  // logs why it rejects a file
    } catch (const platform::files::FileException& e) {
        // A device fault halfway through: no half-read picture is kept.
        purrl::log::Warn("background picture " + std::string(e.what()) + "; grey background");
    }
    if (bRead) {
        m_pPalette = std::make_unique<CDIBPalette>();
        if (!m_pPalette->CreateFromDIB(m_pPicture.get())) m_pPalette.reset();
    } else {
        FreeBackground();
    }
    file.Close();
}

void CPurrlView::SetBackground(const std::string& path) {
    ShowBackground(path, true);
}

void CPurrlView::KeepBackground(const std::string& path) {
    m_app.m_strBackgroundPicturePath = path;
    ShowBackground(path, false);
}

void CPurrlView::ShowBackground(const std::string& path, bool recordOpened) {
    FreeBackground();
    LoadBackground(path, recordOpened);
    OnActivateView(TRUE, nullptr, nullptr);
    InvalidateRect(nullptr, TRUE);
    // Nothing in this window layer paints an invalid area later by itself
    // (the cat's erase only repaints when it moves), so repaint now.
    UpdateWindow();
}

int CPurrlView::RealizePicturePalette(BOOL forceBackground) {
    if (!m_pPicture) return 0;
    int nChanged = 0;
    {
        auto dc = GetClientDC();
        gdi::Palette* old = gdi::SelectPalette(dc.get(), m_pPalette.get(), forceBackground);
        nChanged = static_cast<int>(gdi::RealizePalette(dc.get()));
        gdi::SelectPalette(dc.get(), old, TRUE);
        gdi::RealizePalette(dc.get());
    }
    if (nChanged != 0 || forceBackground) InvalidateRect(nullptr, TRUE);
    return nChanged;
}

void CPurrlView::OnActivateView(BOOL bActivate, View*, View*) {
    // The keyboard focus is left where it is.
    if (!bActivate) return;
    RealizePicturePalette(FALSE);
    if (m_app.m_pMainWnd) {
        m_app.m_pMainWnd->SendMessage(
            kPaletteChanged,
            reinterpret_cast<WPARAM>(static_cast<const platform::window::Window*>(this)), 0);
    }
}

int CPurrlView::OnQueryNewPalette() {
    return RealizePicturePalette(FALSE);
}

void CPurrlView::OnPaletteChanged(const platform::window::Window* pFocusWnd) {
    if (pFocusWnd != this) RealizePicturePalette(TRUE);
}

BOOL CPurrlView::OnEraseBkgnd(gdi::DC* pDC) {
    const gdi::Brush brush = gdi::CreateSolidBrush(kFieldGrey);
    const RECT rcClient = GetClientRect();

    if (m_pPicture && m_app.m_bBackgroundImage) {
        const int cx = (rcClient.right - rcClient.left) / 2;
        const int cy = (rcClient.bottom - rcClient.top) / 2;
        RECT rcPicture;
        rcPicture.left = cx - m_pPicture->Width() / 2;
        rcPicture.top = cy - m_pPicture->Height() / 2;
        rcPicture.right = rcPicture.left + m_pPicture->Width();
        rcPicture.bottom = rcPicture.top + m_pPicture->Height();

        // The picture first, then the grey around it: the picture is never
        // painted over, so it does not flicker under the running cat. The
        // context is clipped to the invalid area, so only that much of the
        // picture is converted.
        gdi::Palette* old = gdi::SelectPalette(pDC, m_pPalette.get(), TRUE);
        gdi::RealizePalette(pDC);
        m_pPicture->Draw(pDC, rcPicture.left, rcPicture.top);
        gdi::SelectPalette(pDC, old, FALSE);

        const gdi::Region rgnClient = gdi::CreateRectRgnIndirect(&rcClient);
        const gdi::Region rgnPicture = gdi::CreateRectRgnIndirect(&rcPicture);
        gdi::Region rgnResult = gdi::CreateRectRgn(0, 0, 1, 1);
        gdi::CombineRgn(&rgnResult, &rgnClient, &rgnPicture, gdi::RGN_DIFF);
        pDC->SelectClipRgn(&rgnResult);
    }

    gdi::FillRect(pDC, &rcClient, &brush);
    // The paint handler shares this context: give it the whole invalid
    // area back.
    pDC->SelectClipRgn(nullptr);
    return TRUE;
}

void CPurrlView::OnPaint(gdi::DC* pDC) {
    OnDraw(pDC);
}

void CPurrlView::OnDraw(gdi::DC*) {}
