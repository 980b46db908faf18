// The one cat of the system: its parameters, position, numbered behaviour
// state and thirty sprites. Step runs one tick: it reads the pointer, chases
// it or goes on with the idle behaviour, erases the last image and draws the
// next one, and asks the application for at most one event sound. The tick
// drivers (timers), the windows it runs in and the sounds themselves are the
// application's.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/cat_defaults.h"
#include "engine/cat_host.h"
#include "engine/cat_random.h"
#include "engine/factor_tenths.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

class CCat {
public:
    // Loads the sprites, sets the start values and reads the stored
    // parameters; the host must already hold its colour map and platform code.
    // Tests may hand in the draws of the random generator (0 to 32767); the
    // first threshold is drawn from them during construction.
    explicit CCat(CCatHost& app, std::function<int()> randomDrawsForTesting = {});
    // Frees the sprites, then stores the parameters.
    ~CCat();
    CCat(const CCat&) = delete;
    CCat& operator=(const CCat&) = delete;

    // One tick on the cat window (bInWindow TRUE) or on the desktop (surface
    // null, bInWindow FALSE).
    void Step(platform::window::Window* pSurface, BOOL bInWindow);
    // A left click in the cat window: droppings next tick, or a startle.
    void StartDroppings();

    // How many of the ticks to come, at most `limit`, only count the state
    // up when the pointer and the surface stay as the last tick found them:
    // nothing erased or drawn, no random draw, no sound. The tick drivers
    // sleep through them. 0 before the first tick and after one that found
    // no surface.
    int QuietTicksAhead(int limit) const;
    // Runs `n` such ticks at once, where the tick drivers slept through
    // them; `n` is never more than QuietTicksAhead said.
    void RunQuietTicks(int n);

    // Sprite set (colour images, masks, outlines).
    void LoadSprites();
    void FreeSprites();
    // Kind 0 colour image, 1 mask, 2 outline (any other kind: colour image).
    // Null for an id that is not one of the thirty sprites.
    gdi::Bitmap* GetSprite(int id, int kind);

    // Drawing: a null context means the desktop window's own.
    void DrawSprite(gdi::DC* pDC, POINT position, int id);
    // Draws `image` (sprite `id` in its colour kind, through its mask, or
    // its outline kind in the outline colour) stretched to W x H at (x, y):
    // what DrawSprite does at the cat's size, and the Color dialog's
    // enlarged preview.
    void StretchSprite(gdi::DC* pDC, int id, BOOL outline, gdi::Bitmap* image, LONG x, LONG y,
                       LONG W, LONG H);
    void Erase(platform::window::Window* pSurface);

    // Stored parameters.
    void LoadSettings();
    void SaveSettings();

    static constexpr int kSpriteCount = 30;
    // The sprite ids in the order of the three blocks of m_bitmaps.
    static constexpr std::array<int, kSpriteCount> kSpriteOrder = {
        131, 132, 133, 136, 157, 158, 141, 144, 142, 143, 137, 138, 145, 146, 134,
        135, 147, 148, 149, 150, 151, 152, 154, 155, 153, 130, 162, 139, 140, 156};

    CCatHost& m_app;

    // Members in the system's order.
    std::array<gdi::Bitmap, 3 * kSpriteCount> m_bitmaps;
    POINT m_ptPos{};
    RECT m_rectDrawn{};
    int m_nPlatform = 0;
    int m_nExtraThreshold = 0;
    int m_nBreathsSinceExtra = 0;
    int m_nBreaths = 0;
    UINT m_nTravelDistance = kCatDefaults.travelDistance;
    UINT m_nUpdateFrequency = kCatDefaults.updateFrequency;
    UINT m_nExtraDelay = kCatDefaults.extraDelay;
    BOOL m_bTracking = kCatDefaults.tracking;
    COLORREF m_crColor = kCatDefaults.color;
    int m_nState = 0;
    float m_fFactor = FactorFromTenths(kCatDefaults.sizeTenths);

    // The generator behind the yawn thresholds, seeded at construction.
    CCatRandom m_random;

private:
    // What the last tick found: a surface, and the pointer within a stride.
    BOOL m_bLastTickFound = FALSE;
    BOOL m_bLastNear = FALSE;

    // The surface of one tick, its context and its bounds.
    struct Surface {
        platform::window::Window* pWindow = nullptr;
        std::unique_ptr<gdi::DC> pDC;  // null on the desktop window: DrawSprite takes its own
        RECT bounds{};
        // On the desktop of several monitors, or of one that a panel cuts,
        // each monitor's work area (screen coordinates); empty on one whole
        // monitor and in the window, where `bounds` alone holds the cat.
        std::vector<RECT> monitors;
    };
    bool FindSurface(platform::window::Window* pSurface, BOOL bInWindow, POINT* target,
                     Surface* out);
    void ChaseStep(const POINT& target, Surface& surface);
    void BehaviourStep(Surface& surface);
    void Startle(Surface& surface);
    // DrawSprite on the tick's surface, the image held where it is shown.
    void DrawShown(Surface& surface, POINT at, int id);
    void RaiseEvent(CatEvent event);
    // A tick in `state` goes to BehaviourStep and only counts up there.
    bool CountsOnly(int state, bool near) const;
    // ExtraDelay plus a random 0 to 20 breaths.
    int DrawExtraThreshold();
};
