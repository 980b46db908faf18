// The About box: the program's icon, name, version and release date, and
// where to learn more, over a trail of running cats drawn in dark blue in
// the bottom-left corner of the client area. The picture keeps its place
// among the texts whatever the desktop's font: it grows with the dialog
// units, and the box keeps the proportions of the font it was drawn for.
// It holds no values.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"

class CAboutDlg : public platform::window::CDialog {
public:
    // The colour the picture's white pixels are painted in.
    static constexpr COLORREF kPictureColor = RGB(0, 0, 128);

    // The base units of the font the picture was drawn for: at these it is
    // shown at its natural size.
    static constexpr LONG kPictureUnitX = 6;
    static constexpr LONG kPictureUnitY = 13;

    CAboutDlg();

    // Where a picture of this size goes in a client area of this size.
    RECT PictureRect(const RECT& client, SIZE picture) const;

protected:
    SIZE AdjustBaseUnits(SIZE font) const override;
    BOOL OnInitDialog() override;
    void OnPaint(gdi::DC* pDC) override;
};
