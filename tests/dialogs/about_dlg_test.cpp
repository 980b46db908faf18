// The About box: truthful version lines, and the picture of running cats in
// dark blue, anchored to the bottom-left corner of the client area whatever
// its size, the same on every repaint.
#include <gtest/gtest.h>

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
