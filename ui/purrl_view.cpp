#include "ui/purrl_view.h"

#include "app/resource_ids.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/popup_menu.h"

using namespace platform::window;

CPurrlView::CPurrlView(CPurrlApp& app) : View("CPurrlView"), m_app(app) {
    m_crBackground = kFieldGrey;
    Commands().OnCommand(ID_CAT_TRACK, [this] { OnCatTrack(); });
    Commands().OnUpdateCommandUI(ID_CAT_TRACK, [this](CCmdUI* ui) { OnUpdateCatTrack(ui); });
    Commands().OnCommand(ID_CAT_SETTINGS, [this] { OnCatSettings(); });
}

CPurrlView::~CPurrlView() = default;

void CPurrlView::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kCatTimerId && m_app.m_pCat) m_app.m_pCat->Step(this, TRUE);
}

void CPurrlView::OnLButtonDown(UINT, POINT) {
    if (m_app.m_pCat) m_app.m_pCat->StartDroppings();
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
    m_app.m_pCat->m_bTracking = m_app.m_pCat->m_bTracking == 0 ? 1 : 0;
}

void CPurrlView::OnUpdateCatTrack(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_app.m_pCat && m_app.m_pCat->m_bTracking ? 1 : 0);
}

void CPurrlView::OnCatSettings() {
    // The Settings dialog comes with its own work; until then the command
    // is offered and changes nothing.
}

BOOL CPurrlView::OnEraseBkgnd(gdi::DC* pDC) {
    pDC->FillSolidRect(GetClientRect(), kFieldGrey);
    return TRUE;
}

void CPurrlView::OnPaint(gdi::DC* pDC) { OnDraw(pDC); }

void CPurrlView::OnDraw(gdi::DC*) {}
