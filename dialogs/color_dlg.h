// The Color dialog: the cat three times enlarged in a preview frame, and the
// colour chooser for whichever colour the user clicks in it or picks with one
// of the small buttons. In colour mode the five "to" colours of the colour
// map can be changed, each rebuilding the cat's sprites at once; in outline
// mode only the outline colour of the outlined cat. Each small button shows
// the colour it edits. OK keeps what was changed, Cancel puts back what the
// dialog found. The dialog reaches the application only through CColorHost,
// and the cat directly.
#pragma once

#include <array>

#include "dialogs/dialog_hosts.h"
#include "engine/cat.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

class CColorDlg : public platform::window::CDialog {
public:
    static constexpr int kColorMapCount = CColorHost::kColorMapCount;
    static constexpr platform::window::CustomColors kStartCustomColors =
        CColorHost::kStartCustomColors;
    // The sprites of the preview: the one that shows all five map colours,
    // and a running cat for the outline.
    static constexpr int kColorPreviewSprite = 152;
    static constexpr int kOutlinePreviewSprite = 144;
    // Each sprite pixel becomes a block of this size.
    static constexpr int kZoom = 3;

    // pCat: the cat whose sprites and outline colour are shown and changed;
    // not owned, never null. The copies Cancel restores are taken here.
    CColorDlg(platform::window::FrameWnd* pParent, CColorHost& host, CCat* pCat);

protected:
    platform::window::CStatic m_ctlPreview;
    CCat* m_pCat;
    std::array<gdi::COLORMAP, kColorMapCount> m_savedColorMap{};
    COLORREF m_crSavedColor = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(platform::window::CDataExchange* pDX) override;
    void OnPaint(gdi::DC* pDC) override;
    void OnLButtonUp(UINT nFlags, POINT point) override;
    void OnCancel() override;

private:
    // What a click or a button changes: an entry of the colour map, or the
    // cat's outline colour.
    static constexpr int kOutlineColor = -1;
    void OnColorButton(int nID);
    // Runs the chooser on the target's current colour and applies its answer.
    void ChooseColorFor(int target);
    COLORREF& TargetColor(int target);
    RECT PreviewRect() const;  // the frame, in client coordinates
    // Each small button shows the colour it edits.
    void ShowButtonColors();

    CColorHost& m_host;
};
