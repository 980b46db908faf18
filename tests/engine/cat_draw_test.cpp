// The sprite set and the drawing: loading through the colour map, the
// lookup, masking in colour and outline modes, the size factor, erasing.
#include <gtest/gtest.h>

#include "cat_fixture.h"

using namespace cattest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreyLine = RGB(128, 128, 128);

// The bitmaps sit in three runs of thirty in the order of the sprite table: colour images from 0,
// masks from 30, outlines from 60. The id passed is the colour image's id for each of the three
// kinds; the kind picks the run, and 7 or -1 falls back to the colour run.
TEST(Sprites, LookupByIdAndKind) {
    World w;
    CCat& cat = *w.cat;
    for (int i = 0; i < CCat::kSpriteCount; ++i) {
        const CatSpriteInfo& s = kCatSprites[i];
        gdi::Bitmap* colour = cat.GetSprite(s.id, 0);
        ASSERT_NE(colour, nullptr) << s.id;
        EXPECT_EQ(colour, &cat.m_bitmaps[i]);
        EXPECT_EQ(cat.GetSprite(s.id, 1), &cat.m_bitmaps[30 + i]);
        EXPECT_EQ(cat.GetSprite(s.id, 2), &cat.m_bitmaps[60 + i]);
        EXPECT_EQ(cat.GetSprite(s.id, 7), colour) << "other kinds mean the colour image";
        EXPECT_EQ(cat.GetSprite(s.id, -1), colour);
        EXPECT_EQ(colour->GetKind(), gdi::Bitmap::Kind::Color);
        EXPECT_EQ(cat.GetSprite(s.id, 1)->GetKind(), gdi::Bitmap::Kind::Monochrome);
        EXPECT_EQ(cat.GetSprite(s.id, 2)->GetKind(), gdi::Bitmap::Kind::Monochrome);
        EXPECT_EQ(colour->Width(), s.width);
        EXPECT_EQ(colour->Height(), s.height);
    }
    // An id that is not in the table gives null rather than a neighbour's bitmap, and the sign
    // counts: -131 is not taken for 131.
    for (const int id : {0, 129, 159, 160, 161, 163, 177, 221, 239, -131})
        EXPECT_EQ(cat.GetSprite(id, 0), nullptr) << id;
}

// The colour map is applied while sprites load, so a changed map shows only after FreeSprites and
// LoadSprites.
TEST(Sprites, ColourMapRecoloursOnReloadAndFreeEmpties) {
    World w;
    CCat& cat = *w.cat;
    // The pointer may be kept across the reload because the bitmaps are elements of the cat's own
    // array, emptied and refilled in place.
    gdi::Bitmap* s152 = cat.GetSprite(152, 0);
    EXPECT_EQ(s152->GetPixel(5, 5), kWhite) << "silver body shows the default white";
    EXPECT_EQ(s152->GetPixel(2, 3), RGB(128, 128, 0));  // olive

    // In this art entry 0 recolours the silver body, entry 3 the olive pixel at (2, 3) and entry 4
    // the maroon one at (3, 3).
    w.host.m_colorMap[0].to = RGB(255, 0, 0);
    w.host.m_colorMap[3].to = RGB(0, 0, 255);
    w.host.m_colorMap[4].to = RGB(0, 255, 0);
    cat.FreeSprites();
    for (const gdi::Bitmap& b : cat.m_bitmaps) EXPECT_TRUE(b.IsEmpty());
    cat.LoadSprites();
    EXPECT_EQ(s152->GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(s152->GetPixel(2, 3), RGB(0, 0, 255));
    EXPECT_EQ(s152->GetPixel(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(s152->GetPixel(0, 0), RGB(0, 0, 0)) << "black is not in the map";
    EXPECT_EQ(cat.GetSprite(156, 0)->GetPixel(5, 3), RGB(0, 0, 255)) << "the text stays blue";
    // Masks are not recoloured: the shape stays.
    EXPECT_EQ(cat.GetSprite(152, 1)->GetBit(5, 5), 0);
    // The mask is 1 on the black ring, where the surface shows through, and 0 on the cat.
    EXPECT_EQ(cat.GetSprite(152, 1)->GetBit(0, 0), 1);
}

// Only the colour image of 153 is left out, and its mask still loads. Drawing has to check the
// colour image too, or the mask alone would leave a silhouette on the window.
TEST(Sprites, AFailedLoadLeavesThatSpriteEmptyAndDrawsNothing) {
    World w(/*missingResource=*/153);
    CCat& cat = *w.cat;
    EXPECT_TRUE(cat.GetSprite(153, 0)->IsEmpty());
    EXPECT_FALSE(cat.GetSprite(153, 1)->IsEmpty());
    cat.m_ptPos = POINT{200, 200};
    cat.m_nState = 1;
    w.TargetInWindow(cat.m_ptPos);
    w.Tick();  // arrival draws 153: nothing shows, the cycle goes on
    EXPECT_EQ(cat.m_nState, 3);
    // (205, 205) would lie inside the sprite's body, so the background colour there proves that no
    // part was drawn.
    EXPECT_EQ(w.catWindow.BackingStore().GetPixel(205, 205), kWindowField);
}

// Draws sprite `id` at (40, 60) onto the cat window's client area.
struct DrawCase {
    // Each DrawCase owns a whole world, so its window begins with a clean background.
    World w;
    RECT Draw(int id, POINT at = {40, 60}) {
        auto dc = w.catWindow.GetClientDC();
        w.cat->DrawSprite(dc.get(), at, id);
        return w.cat->m_rectDrawn;
    }
    COLORREF At(LONG x, LONG y) { return w.catWindow.BackingStore().GetPixel(x, y); }
};

// Sprite 131 is 29 x 30, so its ring takes columns 0 and 28 and rows 0 and 29, and its grey line
// is column 27. The drawn rectangle excludes its right and bottom edges, which makes column 29 the
// first one outside.
TEST(Draw, ColourModeMasksTheCatIn) {
    DrawCase d;
    const RECT r = d.Draw(131);
    EXPECT_EQ(r, (RECT{40, 60, 40 + 29, 60 + 30}));
    EXPECT_EQ(d.At(40, 60), kWindowField) << "the transparent ring keeps the surface";
    EXPECT_EQ(d.At(40 + 28, 60 + 29), kWindowField);
    EXPECT_EQ(d.At(40 + 10, 60 + 10), kWhite) << "body, through the colour map";
    EXPECT_EQ(d.At(40 + 27, 60 + 10), kGreyLine) << "line";
    EXPECT_EQ(d.At(40 + 29, 60 + 10), kWindowField) << "outside the sprite";
    EXPECT_EQ(World::SpriteAt(d.w.catWindow, r), 131);
}

// In this mode just the outline bitmap's set pixels reach the surface, painted in m_crColor.
TEST(Draw, OutlineModeDrawsTheLinesInColorOnly) {
    DrawCase d;
    d.w.host.m_bOutlineCat = TRUE;
    d.w.cat->m_crColor = RGB(255, 0, 0);
    d.w.host.m_colorMap[1].to = RGB(0, 255, 0);  // the colour map makes no difference
    // The reload makes the changed map take part in loading; without it the test would not show
    // that outline mode ignores the map.
    d.w.cat->FreeSprites();
    d.w.cat->LoadSprites();
    const RECT r = d.Draw(131);
    EXPECT_EQ(r, (RECT{40, 60, 69, 90}));
    EXPECT_EQ(d.At(40 + 27, 60 + 10), RGB(255, 0, 0)) << "line in Color";
    EXPECT_EQ(d.At(40 + 10, 60 + 10), kWindowField) << "the surface shows through the body";
    EXPECT_EQ(d.At(40, 60), kWindowField);
    // Switching back takes effect with the next image.
    d.w.host.m_bOutlineCat = FALSE;
    d.Draw(131);
    // No reload came between the two modes, as the three kinds of bitmap are held side by side and
    // the mode is read at drawing time.
    EXPECT_EQ(d.At(40 + 10, 60 + 10), kWhite);
}

// Width and height are each multiplied by the factor and truncated, never rounded: 29 * 1.5 is
// 43.5 and gives 43.
TEST(Draw, SizeFactorStretchesAndTruncates) {
    struct Case {
        float factor;
        int id;
        LONG width, height;
    };
    // 29 x 30 at 1.5 is 43 x 45; 30 x 29 is 45 x 43; 91 x 102 at 3.0 is 273 x 306.
    for (const Case c :
         {Case{15 * 0.1f, 131, 43, 45}, Case{15 * 0.1f, 153, 45, 43},
          Case{30 * 0.1f, 156, 273, 306}, Case{1.0f, 146, 33, 33}, Case{13 * 0.1f, 130, 44, 39}}) {
        DrawCase d;
        d.w.cat->m_fFactor = c.factor;
        const RECT r = d.Draw(c.id, POINT{10, 20});
        EXPECT_EQ(r, (RECT{10, 20, 10 + c.width, 20 + c.height})) << c.id << " at " << c.factor;
        // The stretched image covers its rectangle: its last column and row
        // are the sprite's transparent ring, the ones inside are the cat.
        EXPECT_EQ(d.At(10 + c.width - 1, 20 + c.height / 2), kWindowField);
        // For sprite 131 at 1.5 this is column 21 of 43, well inside the body. The last column,
        // 42, scales back to 42 * 29 / 43 = 28.3, so it falls on source column 28, the ring.
        EXPECT_EQ(d.At(10 + c.width / 2, 20 + c.height / 2), kWhite);
        EXPECT_EQ(d.At(10 + c.width, 20 + c.height / 2), kWindowField);
    }
}

// A null context means the desktop window itself, not the icon window, even though the icon chain
// is present here.
TEST(Draw, NullContextDrawsOnTheDesktopWindow) {
    World w;
    w.cat->DrawSprite(nullptr, POINT{500, 400}, 154);
    EXPECT_EQ(World::SpriteAt(w.desktopWindow, w.cat->m_rectDrawn), 154);
    EXPECT_EQ(World::SpriteAt(w.icons, w.cat->m_rectDrawn), 0);
    // Without a desktop window nothing is drawn.
    w.host.m_desktop.SetDesktopWindow(nullptr);
    w.cat->DrawSprite(nullptr, POINT{10, 10}, 154);
    // The rectangle still describes the image drawn before. A drawing that did not take place must
    // not replace it, since the next erase relies on it.
    EXPECT_EQ(w.cat->m_rectDrawn.left, 500);
}

// The rectangle keeps its odd values for the same reason: it has to describe an image that is
// really on the surface.
TEST(Draw, UnknownIdDrawsNothing) {
    DrawCase d;
    d.w.cat->m_rectDrawn = RECT{1, 2, 3, 4};
    d.Draw(160);
    EXPECT_EQ(d.w.cat->m_rectDrawn, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(d.At(45, 65), kWindowField);
}

// The rectangle grows by two at the left and top only. Sprite 153 is 30 x 29, so {40, 60, 70, 89}
// becomes {38, 58, 70, 89}, and that larger rectangle is stored back.
TEST(Erase, RepaintsTheLastImageWidenedByTwo) {
    DrawCase d;
    CCat& cat = *d.w.cat;
    const RECT r = d.Draw(153);
    ASSERT_EQ(d.At(50, 70), kWhite);
    // Paint what the erase must not touch: just outside the widened rectangle.
    {
        auto dc = d.w.catWindow.GetClientDC();
        // One red pixel at (37, 57), just beyond the widened corner, one at (70, 89), just past
        // the exclusive right and bottom, and a blue one at (38, 58), the first pixel the erase
        // must cover.
        dc->FillSolidRect(RECT{r.left - 3, r.top - 3, r.left - 2, r.top - 2}, RGB(255, 0, 0));
        dc->FillSolidRect(RECT{r.right, r.bottom, r.right + 1, r.bottom + 1}, RGB(255, 0, 0));
        dc->FillSolidRect(RECT{r.left - 2, r.top - 2, r.left - 1, r.top - 1}, RGB(0, 0, 255));
    }
    cat.Erase(&d.w.catWindow);
    EXPECT_EQ(d.w.catWindow.m_nErases, 1) << "the window's erase handler ran before Erase returned";
    EXPECT_EQ(cat.m_rectDrawn, (RECT{r.left - 2, r.top - 2, r.right, r.bottom}));
    EXPECT_EQ(d.At(50, 70), kWindowField);
    EXPECT_EQ(d.At(r.left - 2, r.top - 2), kWindowField);
    EXPECT_EQ(d.At(r.left - 3, r.top - 3), RGB(255, 0, 0));
    EXPECT_EQ(d.At(r.right, r.bottom), RGB(255, 0, 0));
    // No area is left waiting for a later repaint, which could otherwise wipe an image drawn
    // straight after the erase.
    EXPECT_TRUE(d.w.catWindow.UpdateRegion().IsEmpty());

    cat.Erase(&d.w.catWindow);
    // Without a drawing in between, the second erase widens the stored rectangle again, to {36,
    // 56, 70, 89}. It now takes in (37, 57), and the red pixel spared the first time is gone.
    EXPECT_EQ(cat.m_rectDrawn, (RECT{r.left - 4, r.top - 4, r.right, r.bottom}));
    EXPECT_EQ(d.At(r.left - 3, r.top - 3), kWindowField);
    EXPECT_EQ(d.w.catWindow.m_nErases, 2);
}

// The initial rectangle is empty at (0, 0), so widening it gives {-2, -2, 0, 0}, wholly outside
// the client area. With nothing visible to repaint, the erase handler does not run.
TEST(Erase, BeforeAnyDrawingTouchesNothingVisible) {
    World w;
    w.cat->Erase(&w.catWindow);
    EXPECT_EQ(w.cat->m_rectDrawn, (RECT{-2, -2, 0, 0}));
    EXPECT_EQ(w.catWindow.m_nErases, 0);
}

}  // namespace
