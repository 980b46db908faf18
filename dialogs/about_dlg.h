// The About box: the program's icon, name, version and release date, and
// where to learn more, over a trail of running cats drawn in dark blue and
// anchored to the bottom-left corner of the client area. It holds no values.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"

class CAboutDlg : public platform::window::CDialog {
public:
    // The colour the picture's white pixels are painted in.
    static constexpr COLORREF kPictureColor = RGB(0, 0, 128);

    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
    void OnPaint(gdi::DC* pDC) override;
};
