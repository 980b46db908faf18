// The application as the cat and the Color dialog see it, for tests and the
// dialog snapshots.
#pragma once

#include "dialogs/color_dlg.h"
#include "engine/fake_cat_host.h"

class CFakeColorApp : public CFakeCatHost, public CColorHost {
public:
    BOOL GetOutlineCat() const override { return m_bOutlineCat; }
    gdi::COLORMAP* GetColorMapEntries() override { return m_colorMap.data(); }
    platform::window::CustomColors& GetCustomColors() override { return m_custColors; }
    platform::window::CustomColors m_custColors = CColorDlg::kStartCustomColors;
};
