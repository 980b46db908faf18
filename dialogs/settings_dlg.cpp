#include "dialogs/settings_dlg.h"

#include <charconv>
#include <limits>

#include "engine/cat_defaults.h"
#include "engine/factor_tenths.h"
#include "platform/window/dialog/data_exchange.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// Trackbar ranges; "Set default" restores the cat's defaults.
constexpr int kFreqMin = 10, kFreqMax = 1000, kFreqTic = 100;
constexpr int kDistMin = 5, kDistMax = 40, kDistTic = 5;
constexpr int kSizeMin = 10, kSizeMax = 30, kSizeStep = 5;

// The size factor and the size trackbar's position (tenths) in one place.
float FactorFromPosition(int pos) {
    return FactorFromTenths(static_cast<UINT>(pos));
}

// A stored value as a trackbar position: one beyond what a position can
// hold still lands at the trackbar's upper end.
int PositionFromValue(UINT value) {
    const UINT most = static_cast<UINT>(std::numeric_limits<int>::max());
    return static_cast<int>(value > most ? most : value);
}

// Rounded to the nearest tenth; a factor far out of range, or not a number,
// still gives a position the trackbar can clamp.
int PositionFromFactor(float factor) {
    return PositionFromValue(TenthsFromFactor(factor));
}

// Travel distance in step with the cat's size: 12 points at the normal size.
int DistanceForSize(int pos) {
    return pos * 6 / 5;
}

}  // namespace

CSettingsDlg::CSettingsDlg(FrameWnd* pParent) : CDialog(IDD_SETTINGS, pParent) {
    OnControl(IDC_FREQ_EDIT, EN_KILLFOCUS,
              [this] { OnKillFocusNumber(IDC_FREQ_EDIT, m_ctlFreqSlider); });
    OnControl(IDC_DIST_EDIT, EN_KILLFOCUS,
              [this] { OnKillFocusNumber(IDC_DIST_EDIT, m_ctlDistSlider); });
    OnControl(IDC_SET_DEFAULT, BN_CLICKED, [this] { OnSetDefault(); });
}

std::string CSettingsDlg::SizeLabel(float factor) {
    // "1 : %1.1f", formatted without the locale: the toolkit sets the user's
    // locale at start-up, which would make it "1 : 1,4" in many languages.
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits,
                                         static_cast<double>(factor), std::chars_format::fixed, 1);
    return "1 : " + (ec == std::errc() ? std::string(digits, end) : std::string("?"));
}

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIZE_LABEL, m_ctlSizeLabel);
    DDX_Control(pDX, IDC_SIZE_SLIDER, m_ctlSizeSlider);
    DDX_Control(pDX, IDC_EXTRA_SPIN, m_ctlExtraSpin);
    DDX_Control(pDX, IDC_FREQ_SLIDER, m_ctlFreqSlider);
    DDX_Control(pDX, IDC_DIST_SLIDER, m_ctlDistSlider);
    DDX_Text(pDX, IDC_DIST_EDIT, m_nTravelDistance);
    DDV_MinMaxUInt(pDX, m_nTravelDistance, 3, 40);
    DDX_Text(pDX, IDC_FREQ_EDIT, m_nUpdateFrequency);
    DDV_MinMaxUInt(pDX, m_nUpdateFrequency, 10, 1000);
    DDX_Text(pDX, IDC_EXTRA_EDIT, m_nExtraDelay);
    DDV_MinMaxUInt(pDX, m_nExtraDelay, 0, 100);
    DDX_Check(pDX, IDC_BACKGROUND_IMAGE, m_bBackgroundImage);
    DDX_Check(pDX, IDC_OUTLINE_CAT, m_bOutlineCat);
    DDX_Check(pDX, IDC_KEEP_ON_TOP, m_bKeepOnTop);
}

BOOL CSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // A value outside a trackbar's range puts it at the nearer end; the box
    // beside it still shows the value itself.
    m_ctlFreqSlider.SetRangeMin(kFreqMin, FALSE);
    m_ctlFreqSlider.SetRangeMax(kFreqMax, FALSE);
    m_ctlFreqSlider.SetPos(PositionFromValue(m_nUpdateFrequency));
    m_ctlFreqSlider.SetTicFreq(kFreqTic);

    m_ctlDistSlider.SetRangeMin(kDistMin, FALSE);
    m_ctlDistSlider.SetRangeMax(kDistMax, FALSE);
    m_ctlDistSlider.SetPos(PositionFromValue(m_nTravelDistance));
    m_ctlDistSlider.SetTicFreq(kDistTic);

    m_ctlSizeSlider.SetRangeMin(kSizeMin, FALSE);
    m_ctlSizeSlider.SetRangeMax(kSizeMax, FALSE);
    m_ctlSizeSlider.SetTicFreq(kSizeStep);
    m_ctlSizeSlider.SetLineSize(kSizeStep);
    m_ctlSizeSlider.SetPageSize(kSizeStep);
    m_ctlSizeSlider.SetPos(PositionFromFactor(m_fFactor));
    m_ctlSizeLabel.SetWindowText(SizeLabel(m_fFactor));

    // The up-down control steps from whatever number the box holds, so only
    // its range is set: the box keeps showing the value as given.
    m_ctlExtraSpin.SetRange(0, 100);
    return TRUE;
}

void CSettingsDlg::OnHScroll(UINT nSBCode, UINT nPos, int nCtlID) {
    if (nCtlID == IDC_FREQ_SLIDER) {
        SetDlgItemInt(IDC_FREQ_EDIT, static_cast<UINT>(m_ctlFreqSlider.GetPos()));
    } else if (nCtlID == IDC_DIST_SLIDER) {
        SetDlgItemInt(IDC_DIST_EDIT, static_cast<UINT>(m_ctlDistSlider.GetPos()));
    } else if (nCtlID == IDC_SIZE_SLIDER) {
        // A bigger cat takes proportionally longer steps; this replaces any
        // distance typed before.
        const int pos = m_ctlSizeSlider.GetPos();
        m_ctlSizeLabel.SetWindowText(SizeLabel(FactorFromPosition(pos)));
        m_ctlDistSlider.SetPos(DistanceForSize(pos));
        SetDlgItemInt(IDC_DIST_EDIT, static_cast<UINT>(m_ctlDistSlider.GetPos()));
    }
    CDialog::OnHScroll(nSBCode, nPos, nCtlID);
}

void CSettingsDlg::OnKillFocusNumber(int nEditID, CSliderCtrl& slider) {
    // Text that does not read as a number counts as 0; a number of 2^31 or
    // more is a negative position; the trackbar clamps either way.
    const UINT typed = GetDlgItemInt(nEditID);
    slider.SetPos(static_cast<int>(typed));
    SetDlgItemInt(nEditID, static_cast<UINT>(slider.GetPos()));
}

void CSettingsDlg::OnSetDefault() {
    // The switches keep their states; nothing is validated or handed back.
    const int size = PositionFromValue(kCatDefaults.sizeTenths);
    m_ctlFreqSlider.SetPos(PositionFromValue(kCatDefaults.updateFrequency));
    m_ctlDistSlider.SetPos(PositionFromValue(kCatDefaults.travelDistance));
    m_ctlSizeSlider.SetPos(size);
    m_ctlExtraSpin.SetPos(PositionFromValue(kCatDefaults.extraDelay));
    m_ctlSizeLabel.SetWindowText(SizeLabel(FactorFromPosition(size)));
    SetDlgItemInt(IDC_FREQ_EDIT, static_cast<UINT>(m_ctlFreqSlider.GetPos()));
    SetDlgItemInt(IDC_DIST_EDIT, static_cast<UINT>(m_ctlDistSlider.GetPos()));
}

void CSettingsDlg::OnOK() {
    // The size comes from its trackbar on every press, before the numbers
    // are checked.
    m_fFactor = FactorFromPosition(m_ctlSizeSlider.GetPos());
    CDialog::OnOK();
}
