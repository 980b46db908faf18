// The cat window: the client area of the main window, where the cat runs
// while the window is shown. A left click sets off the droppings, a right
// click opens the cat's menu, Track switches the trail. It draws nothing when
// painted: the cat is drawn by the ticks and the background by the erase
// handler.
#pragma once

#include "app/purrl_app.h"
#include "platform/window/view.h"

class CPurrlView : public platform::window::View {
public:
    explicit CPurrlView(CPurrlApp& app);
    ~CPurrlView() override;

    void OnCatTrack();
    void OnUpdateCatTrack(platform::window::CCmdUI* pCmdUI);
    void OnCatSettings();

    // The grey of the field around the background picture.
    static constexpr COLORREF kFieldGrey = 0x00C0C0C0;

protected:
    void OnTimer(UINT nIDEvent) override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnRButtonDown(UINT nFlags, POINT point) override;
    BOOL OnEraseBkgnd(gdi::DC* pDC) override;
    void OnPaint(gdi::DC* pDC) override;
    void OnDraw(gdi::DC* pDC);

private:
    CPurrlApp& m_app;
};
