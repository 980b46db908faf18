// The Color dialog as a person uses it: the enlarged cat in its frame, clicks
// on its colours and on the small buttons, the chooser's answers applied at
// once to the colour map, the cat's sprites and the preview, and Cancel
// putting everything back. The cat is a real one with the program's own art.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "cat_fixture.h"
#include "dialog_fakes.h"
#include "dialogs/color_dlg.h"
#include "engine/cat.h"
#include "engine/fake_cat_host.h"
#include "fake_color_app.h"
#include "platform/gdi/device.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"

using namespace dialog_fakes;

namespace {

using FakeColorApp = CFakeColorApp;

// A dialog background as desktops have it: no colour of the cat's.
constexpr COLORREF kDialogGrey = RGB(239, 239, 239);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ColorDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = platform::module::GetModuleHandleA(nullptr);
        if (!module->FindResource(platform::module::ResType::Bitmap, 152))
            GTEST_SKIP() << "the cat's art is not built into this tree";
        SetResourceModule(module);
        app.m_pModule = module;
        cat = std::make_unique<CCat>(app);
    }
    void TearDown() override { SetResourceModule(nullptr); }

    // Runs a Color dialog; `act` gets it painted on `background`.
    INT_PTR Run(const std::function<void(CDialog&)>& act, COLORREF background = kDialogGrey) {
        CColorDlg dlg(nullptr, app, cat.get());
        runner.script = [&](CDialog& d) {
            d.SetBackgroundColor(background);
            Repaint(d);
            act(d);
        };
        return dlg.DoModal();
    }

    static void Repaint(CDialog& d) {
        d.InvalidateRect(nullptr, TRUE);
        d.UpdateWindow();
    }
    static COLORREF Pixel(CDialog& d, POINT p) { return d.BackingStore().GetPixel(p.x, p.y); }
    static RECT Frame(CDialog& d) { return d.Item(IDC_PREVIEW)->rect; }

    // The first pixel of the frame (row by row) showing `c`.
    static std::optional<POINT> Find(CDialog& d, COLORREF c) {
        const RECT f = Frame(d);
        for (LONG y = f.top; y < f.bottom; ++y)
            for (LONG x = f.left; x < f.right; ++x)
                if (Pixel(d, {x, y}) == c) return POINT{x, y};
        return std::nullopt;
    }

    // Clicks the first pixel showing `c`; false when none does.
    static bool ClickOn(CDialog& d, COLORREF c) {
        const std::optional<POINT> p = Find(d, c);
        if (p) d.UserLButtonUp(*p);
        return p.has_value();
    }

    std::array<gdi::COLORMAP, 5> Map() const {
        std::array<gdi::COLORMAP, 5> m{};
        std::copy(app.m_colorMap.begin(), app.m_colorMap.end(), m.begin());
        return m;
    }

    const platform::module::Module* module = nullptr;
    cattest::ScopedConfigHome home;  // the cat's stored parameters stay in the test
    FakeColorApp app;
    std::unique_ptr<CCat> cat;
    ScriptedRunner runner;
    FakeColorChooser chooser;
};

// What the frame should show: the sprite enlarged three times, centred with
// the division cut toward zero, through its mask (colour) or as its lines in
// the outline colour; the background everywhere else in the client area.
void ExpectPreview(CDialog& d, CCat& cat, bool outline, COLORREF background) {
    const RECT f = d.Item(IDC_PREVIEW)->rect;
    const int id = outline ? CColorDlg::kOutlinePreviewSprite : CColorDlg::kColorPreviewSprite;
    const gdi::Bitmap& image = *cat.GetSprite(id, outline ? 2 : 0);
    const gdi::Bitmap& mask = *cat.GetSprite(id, 1);
    const LONG w = image.Width(), h = image.Height();
    const LONG x0 = f.left + (f.right - 3 * w - f.left) / 2;
    const LONG y0 = f.top + (f.bottom - 3 * h - f.top) / 2;
    const RECT client = d.GetClientRect();
    int wrong = 0;
    for (LONG y = 0; y < client.bottom; ++y)
        for (LONG x = 0; x < client.right; ++x) {
            COLORREF want = background;
            if (x >= x0 && x < x0 + 3 * w && y >= y0 && y < y0 + 3 * h) {
                const LONG sx = (x - x0) / 3, sy = (y - y0) / 3;
                if (outline && image.GetBit(sx, sy)) want = cat.m_crColor;
                if (!outline && !mask.GetBit(sx, sy)) want = image.GetPixel(sx, sy);
            }
            if (d.BackingStore().GetPixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ColorDlgTest, PreviewIsTheCatThreeTimesEnlargedAndCentredInEitherMode) {
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outline mode" : "colour mode");
        app.m_bOutlineCat = outline;
        Run([&](CDialog& d) {
            // The frame is wider than the picture by an odd number of pixels,
            // so the centring's cut shows.
            const RECT f = Frame(d);
            ASSERT_EQ((f.right - f.left - 3 * 40) % 2, 1);
            ExpectPreview(d, *cat, outline, kDialogGrey);
        });
    }
}

TEST_F(ColorDlgTest, ClickOnTheWhiteBodyEditsEntry0AndRedShowsAtOnce) {
    chooser.answer = kRed;
    const INT_PTR result = Run([&](CDialog& d) {
        ASSERT_TRUE(ClickOn(d, kWhite));
        ASSERT_EQ(chooser.initials, std::vector<COLORREF>{kWhite});
        EXPECT_EQ(chooser.lastFlags, CC_RGBINIT | CC_PREVENTFULLOPEN);
        EXPECT_EQ(chooser.seenCustom, CColorDlg::kStartCustomColors);
        EXPECT_EQ(app.m_colorMap[0].to, kRed);
        // The running cat's sprites are rebuilt: its body is red from its
        // next image on, in every sprite.
        const gdi::Bitmap& running = *cat->GetSprite(131, 0);
        bool anyRed = false, anyWhite = false;
        for (LONG y = 0; y < running.Height(); ++y)
            for (LONG x = 0; x < running.Width(); ++x) {
                anyRed |= running.GetPixel(x, y) == kRed;
                anyWhite |= running.GetPixel(x, y) == kWhite;
            }
        EXPECT_TRUE(anyRed);
        EXPECT_FALSE(anyWhite);
        // The preview was invalidated and repaints red.
        EXPECT_FALSE(d.UpdateRegion().IsEmpty());
        d.UpdateWindow();
        EXPECT_FALSE(Find(d, kWhite));
        ExpectPreview(d, *cat, false, kDialogGrey);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(app.m_colorMap[0].to, kRed);  // OK keeps it
}

TEST_F(ColorDlgTest, TwoEntriesShowingOneColourEditTheLowerOne) {
    struct Case {
        int lower, higher;
    };
    for (Case c : {Case{0, 1}, Case{3, 4}, Case{2, 4}}) {
        SCOPED_TRACE(c.lower);
        app.m_colorMap = CFakeCatHost().m_colorMap;
        app.m_colorMap[c.higher].to = app.m_colorMap[c.lower].to;
        cat->FreeSprites();
        cat->LoadSprites();
        const COLORREF shared = app.m_colorMap[c.lower].to;
        chooser.answer = RGB(1, 2, 3);
        Run([&](CDialog& d) {
            ASSERT_TRUE(ClickOn(d, shared));
            EXPECT_EQ(app.m_colorMap[c.lower].to, RGB(1, 2, 3));
            EXPECT_EQ(app.m_colorMap[c.higher].to, shared);
            d.UserClick(IDOK);
        });
    }
}

TEST_F(ColorDlgTest, BackgroundInsideTheFrameOpensForTheEntryShowingItsColour) {
    // Entry 0 shows white, entry 3 olive: a dialog of either colour.
    for (int entry : {0, 3}) {
        SCOPED_TRACE(entry);
        const COLORREF colour = app.m_colorMap[entry].to;
        chooser.initials.clear();
        chooser.answer.reset();
        Run(
            [&](CDialog& d) {
                const RECT f = Frame(d);
                ASSERT_EQ(Pixel(d, {f.left, f.top}), colour);
                d.UserLButtonUp({f.left, f.top});
                EXPECT_EQ(chooser.initials, std::vector<COLORREF>{colour});
            },
            colour);
    }
}

TEST_F(ColorDlgTest, ClicksOffTheFrameOrOnColoursOfNoEntryDoNothing) {
    // The background is entry 0's white, so only the frame's rectangle (its
    // right and bottom edges outside it) decides.
    Run(
        [&](CDialog& d) {
            const RECT f = Frame(d);
            const LONG midX = (f.left + f.right) / 2, midY = f.top + 2;
            for (POINT p : {POINT{f.right, midY}, POINT{f.left - 1, midY}, POINT{midX, f.top - 1},
                            POINT{f.left + 2, f.bottom}, POINT{f.right - 1, f.bottom - 1}}) {
                SCOPED_TRACE(p.x * 1000 + p.y);
                ASSERT_EQ(Pixel(d, p), kWhite);
                d.UserLButtonUp(p);
                const bool inside =
                    p.x >= f.left && p.x < f.right && p.y >= f.top && p.y < f.bottom;
                EXPECT_EQ(chooser.initials.size(), inside ? 1u : 0u);
                chooser.initials.clear();
            }
        },
        kWhite);
    // On a grey dialog the frame's empty area and its edge match nothing.
    const auto before = Map();
    Run([&](CDialog& d) {
        const RECT f = Frame(d);
        d.UserLButtonUp({f.left, f.top});
        d.UserLButtonUp({f.left + 3, f.bottom - 3});
        EXPECT_TRUE(chooser.initials.empty());
    });
    EXPECT_EQ(Map(), before);
}

TEST_F(ColorDlgTest, OutlineModeOffersOnlyTheOutlineColour) {
    app.m_bOutlineCat = TRUE;
    const COLORREF navy = cat->m_crColor;
    const auto mapBefore = Map();
    chooser.answer = RGB(0, 128, 0);
    Run(
        [&](CDialog& d) {
            for (int id : {IDC_LABEL_BODY, IDC_LABEL_1, IDC_LABEL_2, IDC_LABEL_3, IDC_COLOR_BODY,
                           IDC_COLOR_1, IDC_COLOR_2, IDC_COLOR_3})
                EXPECT_FALSE(d.Item(id)->enabled) << id;
            EXPECT_TRUE(d.Item(IDC_LABEL_OUTLINE)->enabled);
            EXPECT_TRUE(d.Item(IDC_COLOR_OUTLINE)->enabled);
            // The background shows entry 0's white, which does not count here.
            const RECT f = Frame(d);
            d.UserLButtonUp({f.left + 1, f.top + 1});
            EXPECT_TRUE(chooser.initials.empty());
            ASSERT_TRUE(ClickOn(d, navy));
            EXPECT_EQ(chooser.initials, std::vector<COLORREF>{navy});
            EXPECT_EQ(cat->m_crColor, RGB(0, 128, 0));
            d.UpdateWindow();
            EXPECT_FALSE(Find(d, navy));
            ExpectPreview(d, *cat, true, kWhite);
            // The outline button edits the same colour.
            chooser.answer = RGB(128, 0, 128);
            d.UserClick(IDC_COLOR_OUTLINE);
            EXPECT_EQ(chooser.initials.back(), RGB(0, 128, 0));
            EXPECT_EQ(cat->m_crColor, RGB(128, 0, 128));
            d.UserClick(IDOK);
        },
        kWhite);
    EXPECT_EQ(Map(), mapBefore);
    EXPECT_EQ(cat->m_crColor, RGB(128, 0, 128));
}

TEST_F(ColorDlgTest, EachButtonEditsItsEntryStartingOnItsColour) {
    struct Case {
        int button, entry;
    };
    for (Case c : {Case{IDC_COLOR_OUTLINE, 1}, Case{IDC_COLOR_BODY, 0}, Case{IDC_COLOR_1, 4},
                   Case{IDC_COLOR_2, 3}, Case{IDC_COLOR_3, 2}}) {
        SCOPED_TRACE(c.button);
        auto want = Map();
        want[c.entry].to = RGB(10, 20, 30);
        chooser.answer = RGB(10, 20, 30);
        chooser.initials.clear();
        Run([&](CDialog& d) {
            d.UserClick(c.button);
            ASSERT_EQ(chooser.initials.size(), 1u);
            EXPECT_EQ(chooser.initials[0], CFakeCatHost().m_colorMap[c.entry].to);
            EXPECT_EQ(Map(), want);
            d.UserClick(IDCANCEL);
        });
    }
}

TEST_F(ColorDlgTest, EachButtonShowsTheColourItEditsAndFollowsEveryChange) {
    const int buttons[] = {IDC_COLOR_OUTLINE, IDC_COLOR_BODY, IDC_COLOR_1, IDC_COLOR_2,
                           IDC_COLOR_3};
    const int entries[] = {1, 0, 4, 3, 2};
    auto swatches = [&](CDialog& d) {
        std::vector<std::optional<COLORREF>> v;
        for (int id : buttons) v.push_back(d.Item(id)->swatch);
        return v;
    };
    auto mapColours = [&](std::optional<COLORREF> first = std::nullopt) {
        std::vector<std::optional<COLORREF>> v;
        for (int e : entries) v.push_back(app.m_colorMap[e].to);
        if (first) v[0] = first;
        return v;
    };
    auto heard = [&](CDialog& d, int id) {
        return std::count(runner.view.changes.begin(), runner.view.changes.end(),
                          std::pair{d.IndexOf(id), ControlChange::Swatch});
    };
    Run([&](CDialog& d) {
        EXPECT_EQ(swatches(d), mapColours());
        // A colour chosen by its button, and one by a click in the preview.
        chooser.answer = RGB(10, 20, 30);
        d.UserClick(IDC_COLOR_2);
        EXPECT_EQ(d.Item(IDC_COLOR_2)->swatch, RGB(10, 20, 30));
        chooser.answer = kRed;
        ASSERT_TRUE(ClickOn(d, kWhite));
        EXPECT_EQ(d.Item(IDC_COLOR_BODY)->swatch, kRed);
        EXPECT_EQ(swatches(d), mapColours());
        // Nothing chosen: nothing to tell the toolkit.
        const auto before = heard(d, IDC_COLOR_1);
        chooser.answer.reset();
        d.UserClick(IDC_COLOR_1);
        Repaint(d);
        EXPECT_EQ(heard(d, IDC_COLOR_1), before);
        // The outline switch turned on from the tray while the dialog is
        // open: the next paint shows the outline colour on its button.
        app.m_bOutlineCat = TRUE;
        Repaint(d);
        EXPECT_EQ(swatches(d), mapColours(cat->m_crColor));
        d.UserClick(IDCANCEL);
    });
    // Opened in outline mode.
    app.m_bOutlineCat = TRUE;
    Run([&](CDialog& d) {
        EXPECT_EQ(swatches(d), mapColours(cat->m_crColor));
        chooser.answer = RGB(0, 128, 0);
        d.UserClick(IDC_COLOR_OUTLINE);
        EXPECT_EQ(d.Item(IDC_COLOR_OUTLINE)->swatch, RGB(0, 128, 0));
        d.UserClick(IDOK);
    });
}

TEST_F(ColorDlgTest, CancelPutsBackAllFiveEntriesAndTheSprites) {
    const auto original = Map();
    const gdi::Bitmap& steam = *cat->GetSprite(152, 0);
    std::vector<COLORREF> originalPixels;
    for (LONG y = 0; y < steam.Height(); ++y)
        for (LONG x = 0; x < steam.Width(); ++x) originalPixels.push_back(steam.GetPixel(x, y));

    const std::pair<const char*, std::function<void(CDialog&)>> ways[] = {
        {"Cancel", [](CDialog& d) { d.UserClick(IDCANCEL); }},
        {"Escape", [](CDialog& d) { d.UserPressEscape(); }},
        {"close box", [](CDialog& d) { d.UserClose(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        const INT_PTR result = Run([&](CDialog& d) {
            chooser.answer = kRed;
            ASSERT_TRUE(ClickOn(d, kWhite));
            chooser.answer = RGB(0, 0, 255);
            d.UserClick(IDC_COLOR_1);
            chooser.answer = RGB(0, 255, 0);
            d.UserClick(IDC_COLOR_OUTLINE);
            app.m_colorMap[2].from = RGB(1, 1, 1);  // both fields come back
            ASSERT_NE(Map(), original);
            cancel(d);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Map(), original);
        const gdi::Bitmap& rebuilt = *cat->GetSprite(152, 0);
        std::vector<COLORREF> pixels;
        for (LONG y = 0; y < rebuilt.Height(); ++y)
            for (LONG x = 0; x < rebuilt.Width(); ++x) pixels.push_back(rebuilt.GetPixel(x, y));
        EXPECT_EQ(pixels, originalPixels);
    }
}

TEST_F(ColorDlgTest, CancelInOutlineModePutsBackTheOutlineColour) {
    app.m_bOutlineCat = TRUE;
    const COLORREF navy = cat->m_crColor;
    chooser.answer = kRed;
    Run([&](CDialog& d) {
        d.UserClick(IDC_COLOR_OUTLINE);
        ASSERT_EQ(cat->m_crColor, kRed);
        d.UserPressEscape();
    });
    EXPECT_EQ(cat->m_crColor, navy);
}

TEST_F(ColorDlgTest, CancelAfterTheOutlineSwitchChangedPutsBackBothModesColours) {
    // The switch can change from the tray menu while the dialog is open.
    const auto original = Map();
    const COLORREF navy = cat->m_crColor;
    chooser.answer = kRed;
    Run([&](CDialog& d) {
        d.UserClick(IDC_COLOR_BODY);
        app.m_bOutlineCat = TRUE;
        d.UserClick(IDC_COLOR_OUTLINE);
        ASSERT_EQ(cat->m_crColor, kRed);
        d.UserClick(IDCANCEL);
    });
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(cat->m_crColor, navy);
    const gdi::Bitmap& running = *cat->GetSprite(131, 0);
    for (LONG y = 0; y < running.Height(); ++y)
        for (LONG x = 0; x < running.Width(); ++x) ASSERT_NE(running.GetPixel(x, y), kRed);
}

TEST_F(ColorDlgTest, ChooserCancelledChangesNothing) {
    const auto before = Map();
    const COLORREF outline = cat->m_crColor;
    chooser.answer.reset();
    Run([&](CDialog& d) {
        ASSERT_TRUE(ClickOn(d, kWhite));
        d.UserClick(IDC_COLOR_3);
        EXPECT_EQ(chooser.initials.size(), 2u);
        EXPECT_TRUE(d.UpdateRegion().IsEmpty());  // nothing to repaint
        d.UserClick(IDOK);
    });
    EXPECT_EQ(Map(), before);
    EXPECT_EQ(cat->m_crColor, outline);
}

TEST_F(ColorDlgTest, StoredColourIsTheOneTheDisplayShowsSoAClickFindsItAgain) {
    // A chooser may answer with a palette-relative colour; the display shows
    // it as the plain colour.
    chooser.answer = 0x020000FF;
    Run([&](CDialog& d) {
        d.UserClick(IDC_COLOR_BODY);
        EXPECT_EQ(app.m_colorMap[0].to, RGB(255, 0, 0));
        d.UpdateWindow();
        chooser.answer = RGB(0, 0, 255);
        ASSERT_TRUE(ClickOn(d, RGB(255, 0, 0)));
        EXPECT_EQ(chooser.initials.back(), RGB(255, 0, 0));
        EXPECT_EQ(app.m_colorMap[0].to, RGB(0, 0, 255));
        d.UserClick(IDOK);
    });
}

TEST_F(ColorDlgTest, CustomColoursStartAsGivenAndLastForTheRun) {
    // Red, green, blue of each, in the table's order.
    const CustomColors start = {
        RGB(255, 0, 255), RGB(0, 0, 255), RGB(0, 255, 255),   RGB(0, 255, 0),
        RGB(255, 255, 0), RGB(255, 0, 0), RGB(192, 192, 192), RGB(255, 255, 255),
        RGB(128, 0, 128), RGB(0, 0, 128), RGB(0, 128, 128),   RGB(0, 128, 0),
        RGB(128, 128, 0), RGB(128, 0, 0), RGB(128, 128, 128), RGB(0, 0, 0)};
    EXPECT_EQ(CColorDlg::kStartCustomColors, start);
    chooser.changeCustom = RGB(12, 34, 56);
    Run([&](CDialog& d) { d.UserClick(IDC_COLOR_BODY); });
    EXPECT_EQ(chooser.seenCustom, start);
    EXPECT_EQ(app.m_custColors[0], RGB(12, 34, 56));
    // The next dialog of the run hands the chooser what the last one left.
    chooser.changeCustom.reset();
    Run([&](CDialog& d) { d.UserClick(IDC_COLOR_OUTLINE); });
    EXPECT_EQ(chooser.seenCustom[0], RGB(12, 34, 56));
    EXPECT_EQ(runner.runs, 2);
}

}  // namespace
