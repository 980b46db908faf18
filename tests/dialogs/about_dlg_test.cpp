// The About box: truthful version lines, and the picture of running cats in
// dark blue, anchored to the bottom-left corner of the client area whatever
// its size, the same on every repaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fakes.h"
#include "dialogs/about_dlg.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"

using namespace dialog_fakes;

namespace {

constexpr COLORREF kDialogGrey = RGB(239, 239, 239);

// Takes the expected picture straight from the module the dialog also gets its resources from, so
// the tests compare against the real art. GoogleTest calls TearDown even after a skip, so no test
// leaves a resource module set.
class AboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = platform::module::GetModuleHandleA(nullptr);
        picture = gdi::LoadBitmap(module, IDB_ABOUT);
        if (picture.IsEmpty()) GTEST_SKIP() << "the About picture is not built into this tree";
        SetResourceModule(module);
    }
    void TearDown() override { SetResourceModule(nullptr); }

    // The script is stored before DoModal, which plays it on the open dialog and returns the
    // dialog's result.
    INT_PTR Run(const std::function<void(CDialog&)>& act) {
        CAboutDlg dlg;
        runner.script = act;
        return dlg.DoModal();
    }

    const platform::module::Module* module = nullptr;
    gdi::Bitmap picture;
    ScriptedRunner runner;
};

std::vector<COLORREF> Pixels(gdi::Bitmap& b) {
    std::vector<COLORREF> v;
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) v.push_back(b.GetPixel(x, y));
    return v;
}

TEST_F(AboutDlgTest, VersionLinesNameThisBuildAndTheSystemsItRunsOn) {
    const INT_PTR result = Run([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_ABOUT_VERSION), "Version " PURRL_VERSION " for");
        EXPECT_EQ(d.GetDlgItemText(IDC_ABOUT_DATE), PURRL_RELEASE_DATE);
        EXPECT_EQ(
            d.GetDlgItemText(IDC_ABOUT_PLATFORM1) + " " + d.GetDlgItemText(IDC_ABOUT_PLATFORM2),
            "Linux desktops: X11 and XWayland");
        for (const ControlState& c : d.Controls())
            EXPECT_EQ(c.text.find("Windows"), std::string::npos) << c.text;
        EXPECT_EQ(d.GetFocusID(), IDOK);
        d.UserPressEnter();
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(AboutDlgTest, PictureIsAnchoredBottomLeftInDarkBlueAndCutWhenTheAreaIsSmall) {
    const LONG pw = picture.Width(), ph = picture.Height();
    ASSERT_EQ(pw, 371);
    ASSERT_EQ(ph, 254);
    // The template's own size at the classic font, one smaller than the
    // picture both ways, and one larger.
    for (SIZE size : {SIZE{0, 0}, SIZE{200, 150}, SIZE{520, 400}}) {
        SCOPED_TRACE(size.cx);
        Run([&](CDialog& d) {
            // A width of 0 stands for the template's own size, which is left as it is.
            if (size.cx) d.SetGeometry({0, 0, size.cx, size.cy}, {0, 0, size.cx, size.cy});
            d.SetBackgroundColor(kDialogGrey);
            d.InvalidateRect(nullptr, TRUE);
            d.UpdateWindow();
            const RECT client = d.GetClientRect();
            // Bottom anchoring: with a client height of 400 the picture starts at row 146; with
            // 150 it starts at -104, so its first 104 rows are cut and client row 0 shows picture
            // row 104.
            const LONG top = client.bottom - ph;
            int wrong = 0, blue = 0;
            for (LONG y = 0; y < client.bottom; ++y)
                for (LONG x = 0; x < client.right; ++x) {
                    // The range tests come first so that GetBit is asked only about pixels inside
                    // the picture; y stays under client.bottom, which keeps the row below the
                    // picture's height.
                    const bool cat = x < pw && y >= top && picture.GetBit(x, y - top) == 1;
                    const COLORREF want = cat ? CAboutDlg::kPictureColor : kDialogGrey;
                    const COLORREF got = d.BackingStore().GetPixel(x, y);
                    // Counted from what was drawn: an empty picture would match an all-grey client
                    // area with no pixel wrong, and this count would still fail.
                    blue += got == RGB(0, 0, 128);
                    // Mismatches are all counted, but only the first three are reported, so a
                    // misplaced picture does not flood the output.
                    if (got != want && ++wrong <= 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(blue, 100);  // some of the trail is always in view
        });
    }
}

TEST_F(AboutDlgTest, ThePictureKeepsItsPlaceAmongTheTextsWhateverTheFont) {
    LONG white = 0;
    for (LONG y = 0; y < picture.Height(); ++y)
        for (LONG x = 0; x < picture.Width(); ++x) white += picture.GetBit(x, y) == 1;
    // The classic font; wider ones (the dialog widened for their texts),
    // taller ones, and both.
    for (SIZE font :
         {SIZE{6, 13}, SIZE{8, 14}, SIZE{8, 17}, SIZE{7, 19}, SIZE{10, 21}, SIZE{12, 15}}) {
        SCOPED_TRACE(std::to_string(font.cx) + "x" + std::to_string(font.cy));
        runner.baseUnits = font;
        Run([&](CDialog& d) {
            const SIZE b = d.BaseUnits();
            EXPECT_TRUE(b.cx >= font.cx && b.cy >= font.cy);
            d.SetBackgroundColor(kDialogGrey);
            d.InvalidateRect(nullptr, TRUE);
            d.UpdateWindow();
            const RECT client = d.GetClientRect();
            RECT cats{client.right, client.bottom, 0, 0};
            LONG blue = 0, underControls = 0;
            for (LONG y = 0; y < client.bottom; ++y)
                for (LONG x = 0; x < client.right; ++x) {
                    if (d.BackingStore().GetPixel(x, y) != CAboutDlg::kPictureColor) continue;
                    ++blue;
                    cats = {std::min(cats.left, x), std::min(cats.top, y),
                            std::max(cats.right, x + 1), std::max(cats.bottom, y + 1)};
                    for (const ControlState& c : d.Controls())
                        if (c.visible && x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
                            y < c.rect.bottom && ++underControls <= 3)
                            ADD_FAILURE() << "a cat under control " << c.tmpl.text << " at (" << x
                                          << ", " << y << ")";
                }
            EXPECT_EQ(underControls, 0);
            // Never cut: every pixel of the trail is shown, at least once.
            EXPECT_GE(blue, white);
            // In from the left edge, along the bottom, and up the right
            // edge beside the frame to above the frame's lower edge.
            RECT etched{};
            for (const ControlState& c : d.Controls())
                if (c.tmpl.kind == ControlKind::EtchedFrame) etched = c.rect;
            EXPECT_EQ(cats.left, 0);
            EXPECT_GE(cats.bottom, client.bottom - 2 * b.cy);
            EXPECT_GT(cats.right, client.right - client.right / 10);
            EXPECT_LE(cats.right, client.right);
            EXPECT_LT(cats.top, etched.bottom);
            // Grown alike both ways: the cats keep their shape.
            const RECT place = static_cast<CAboutDlg&>(d).PictureRect(client, {371, 254});
            const double sx = (place.right - place.left) / 371.0;
            const double sy = (place.bottom - place.top) / 254.0;
            EXPECT_NEAR(sx / sy, 1.0, 0.08);
        });
    }
}

TEST_F(AboutDlgTest, RepaintingDrawsTheSamePictureInTheSamePlace) {
    Run([](CDialog& d) {
        d.UpdateWindow();
        const std::vector<COLORREF> first = Pixels(d.BackingStore());
        // Uncovered in part, then as a whole.
        const RECT part{40, 120, 260, 250};
        d.InvalidateRect(&part, TRUE);
        d.UpdateWindow();
        // The whole surface is compared, so this also catches pixels changed outside the uncovered
        // part.
        EXPECT_EQ(Pixels(d.BackingStore()), first);
        d.InvalidateRect(nullptr, TRUE);
        d.UpdateWindow();
        EXPECT_EQ(Pixels(d.BackingStore()), first);
    });
}

}  // namespace
