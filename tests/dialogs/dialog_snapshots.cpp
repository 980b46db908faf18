// Pictures of the About box and the Color dialog's preview as our own drawing
// paints them, for a person to look at: each dialog's client area at the
// classic font's size, with the controls' places outlined in light grey (the
// toolkit draws the controls themselves). Writes PNG files into the folder
// given as the argument.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cat_fixture.h"
#include "dialog_fakes.h"
#include "dialogs/about_dlg.h"
#include "dialogs/color_dlg.h"
#include "engine/fake_cat_host.h"
#include "fake_color_app.h"
#include "image_io.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"

using namespace dialog_fakes;

namespace {

using SnapshotApp = CFakeColorApp;

// The grey painted behind each dialog. It is lighter than the 0xB0 grey of the control outlines,
// so the outlines stay visible on it.
constexpr COLORREF kDialogGrey = RGB(239, 239, 239);

// Copies the dialog's backing store pixel by pixel, draws the control outlines over the copy and
// writes it as a PNG. The script must have painted the dialog first, because nothing here asks for
// a repaint.
bool Save(CDialog& d, const std::filesystem::path& file) {
    gdi::Bitmap& b = d.BackingStore();
    art::RgbaImage img(b.Width(), b.Height());
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) {
            const COLORREF c = b.GetPixel(x, y);
            // COLORREF keeps red in its low byte, while the image wants opaque alpha on top, then
            // red, green and blue: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000.
            img.at(x, y) = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    for (const ControlState& c : d.Controls()) {
        // Right and bottom lie just outside a RECT, so the last column and row are right - 1 and
        // bottom - 1. The bounds tests clip controls that reach past the client area.
        const RECT r = c.rect;
        for (LONG x = r.left; x < r.right; ++x)
            for (LONG y : {r.top, r.bottom - 1})
                if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.at(x, y) = 0xFFB0B0B0u;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x : {r.left, r.right - 1})
                if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.at(x, y) = 0xFFB0B0B0u;
    }
    const bool ok = art::WriteFileIfChanged(file, art::EncodePng(img));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const platform::module::Module* module = platform::module::GetModuleHandleA(nullptr);
    SetResourceModule(module);
    cattest::ScopedConfigHome home;
    ScriptedRunner runner;
    FakeColorChooser chooser;
    bool ok = true;

    // Only stores the script; the painting happens inside the DoModal that follows. The file name
    // is captured by value because the parameter is gone by then.
    auto paintThen = [&](const std::filesystem::path& file) {
        runner.script = [&, file](CDialog& d) {
            d.SetBackgroundColor(kDialogGrey);
            d.InvalidateRect(nullptr, TRUE);
            d.UpdateWindow();
            // Keeps an earlier failure while the remaining pictures are still attempted.
            ok &= Save(d, out / file);
        };
    };

    CAboutDlg about;
    paintThen("about.png");
    about.DoModal();

    SnapshotApp app;
    app.m_pModule = module;
    CCat cat(app);
    {
        CColorDlg dlg(nullptr, app, &cat);
        paintThen("color.png");
        dlg.DoModal();
    }
    {
        // The body clicked and made red.
        CColorDlg dlg(nullptr, app, &cat);
        // Set before the script runs, since the click on the body asks the chooser for its colour.
        chooser.answer = RGB(255, 0, 0);
        runner.script = [&](CDialog& d) {
            d.SetBackgroundColor(kDialogGrey);
            d.InvalidateRect(nullptr, TRUE);
            d.UpdateWindow();
            d.UserClick(IDC_COLOR_BODY);
            // The second update paints what the click changed; without it the picture could show
            // the old body.
            d.UpdateWindow();
            ok &= Save(d, out / "color_red_body.png");
            d.UserClick(IDCANCEL);
        };
        dlg.DoModal();
    }
    {
        // The dialog reads this through GetOutlineCat, so it is set before the dialog is built.
        app.m_bOutlineCat = TRUE;
        CColorDlg dlg(nullptr, app, &cat);
        paintThen("color_outline.png");
        dlg.DoModal();
    }
    return ok ? 0 : 1;
}
