// The Settings dialog: the cat's update frequency, travel distance, size and
// minimum breaths before an extra action, and three switches (background
// picture, outlined cat, window on top). It edits its seven values only; the
// Settings command fills them in, and after OK reads them back and applies
// them.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

class CSettingsDlg : public platform::window::CDialog {
public:
    explicit CSettingsDlg(platform::window::FrameWnd* pParent = nullptr);

    // The values, set by the caller before DoModal and read after IDOK.
    UINT m_nTravelDistance = 0;
    UINT m_nUpdateFrequency = 0;
    UINT m_nExtraDelay = 0;
    BOOL m_bBackgroundImage = 0;
    BOOL m_bOutlineCat = 0;
    BOOL m_bKeepOnTop = 0;
    float m_fFactor = 1.0f;

    // The size label's text for a factor: "1 : 1.4".
    static std::string SizeLabel(float factor);

protected:
    platform::window::CStatic m_ctlSizeLabel;
    platform::window::CSliderCtrl m_ctlSizeSlider;
    platform::window::CSpinButtonCtrl m_ctlExtraSpin;
    platform::window::CSliderCtrl m_ctlFreqSlider;
    platform::window::CSliderCtrl m_ctlDistSlider;

    BOOL OnInitDialog() override;
    void DoDataExchange(platform::window::CDataExchange* pDX) override;
    void OnOK() override;
    void OnHScroll(UINT nSBCode, UINT nPos, int nCtlID) override;

private:
    // Leaving a number box moves its trackbar to the number, and shows the
    // number the trackbar took.
    void OnKillFocusNumber(int nEditID, platform::window::CSliderCtrl& slider);
    void OnSetDefault();
};
