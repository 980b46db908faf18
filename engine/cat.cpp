#include "engine/cat.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <limits>

#include "engine/cat_chase.h"

using platform::window::GW_CHILD;
using platform::window::Window;
using purrl::engine::SaturatingSub;

namespace {

// The cat looks at a point above and left of the pointer's hot spot, so that
// it runs to the pointer's tip rather than sitting on it.
constexpr LONG kTargetOffsetX = 10;
constexpr LONG kTargetOffsetY = 30;

// One image of the idle cycle, or nothing (0).
constexpr int kNoSprite = 0;

// |a - b| <= limit, in 64 bits: two 32-bit coordinates may lie 2^32 - 1 apart.
bool Within(LONG a, LONG b, UINT limit) {
    const std::int64_t diff = static_cast<std::int64_t>(a) - b;
    return (diff < 0 ? -diff : diff) <= static_cast<std::int64_t>(limit);
}

}  // namespace

CCat::CCat(CCatHost& app, std::function<int()> randomDrawsForTesting) : m_app(app) {
    LoadSprites();

    m_nState = 0;
    m_bTracking = FALSE;
    m_ptPos = POINT{0, 0};
    m_rectDrawn = RECT{0, 0, 0, 0};
    m_nBreathsSinceExtra = 0;
    m_nBreaths = 0;

    m_nTravelDistance = 12;
    m_nUpdateFrequency = 120;
    m_nExtraDelay = 10;
    m_fFactor = 1.0f;
    m_crColor = 0x00800000;

    m_nPlatform = m_app.GetPlatform();

    // Seeded from the clock once; the first threshold is drawn while
    // ExtraDelay is still its default, before the stored one is read.
    m_random.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    if (randomDrawsForTesting) m_random.SetDrawsForTesting(std::move(randomDrawsForTesting));
    m_nExtraThreshold = DrawExtraThreshold();

    LoadSettings();
}

CCat::~CCat() {
    FreeSprites();
    SaveSettings();
}

int CCat::DrawExtraThreshold() {
    const std::int64_t r = m_random.Rand();
    // A stored ExtraDelay near 2^32 would wrap to a small or negative
    // threshold and make the cat yawn at every breath; held at the largest
    // threshold instead, which means practically never.
    const std::int64_t threshold = static_cast<std::int64_t>(m_nExtraDelay) + (r * 20) / 32767;
    return static_cast<int>(std::min<std::int64_t>(threshold, std::numeric_limits<int>::max()));
}

void CCat::StartDroppings() { m_nState = 80; }

void CCat::RaiseEvent(CatEvent event) { m_app.PlayEventSound(m_app.GetSoundChoice(event)); }

bool CCat::FindSurface(Window* pSurface, BOOL bInWindow, POINT* target, Surface* out) {
    platform::window::Desktop& desktop = m_app.GetDesktop();
    if (bInWindow) {
        if (!pSurface) return false;
        out->pWindow = pSurface;
        out->pDC = pSurface->GetClientDC();
        pSurface->ScreenToClient(target);
        out->bounds = pSurface->GetClientRect();
        return true;
    }
    if (m_nPlatform == 95) {
        // The window that shows the desktop icons.
        Window* icons = desktop.FindWindow("Progman", nullptr);
        if (icons) icons = icons->GetWindow(GW_CHILD);
        if (icons) icons = icons->GetWindow(GW_CHILD);
        if (icons) {
            out->pWindow = icons;
            out->pDC = icons->GetWindowDC();
            out->bounds = icons->GetWindowRect();
            return true;
        }
        // Another shell without that chain: the desktop window serves, as
        // on the other platforms.
    }
    Window* desk = desktop.GetDesktopWindow();
    if (!desk) return false;
    out->pWindow = desk;
    out->bounds = desk->GetWindowRect();
    return true;
}

void CCat::Step(Window* pSurface, BOOL bInWindow) {
    POINT target{};
    m_app.GetDesktop().GetCursorPos(&target);
    target.x = SaturatingSub(target.x, kTargetOffsetX);
    target.y = SaturatingSub(target.y, kTargetOffsetY);

    Surface surface;
    // Without a surface (no cat window, no desktop window) there is nothing
    // to draw on or measure: the tick is skipped.
    if (!FindSurface(pSurface, bInWindow, &target, &surface)) return;

    if (m_nState <= 2 && !m_bTracking) Erase(surface.pWindow);

    const bool near = Within(target.x, m_ptPos.x, m_nTravelDistance) &&
                      Within(target.y, m_ptPos.y, m_nTravelDistance);

    if (near || m_nState <= 0 || (m_nState >= 50 && m_nState <= 53))
        BehaviourStep(surface);
    else if (m_nState == 1 || m_nState == 2)
        ChaseStep(target, surface);
    else
        Startle(surface);
    // The tick's context is released with `surface`.
}

void CCat::ChaseStep(const POINT& target, Surface& surface) {
    using namespace purrl::engine;
    const ChaseVector v = ChaseVectorTo(m_ptPos, target);
    const RunSprites sprites = RunSpritesFor(v.t, v.dx);
    m_ptPos = ClampToSurface(MoveAlong(m_ptPos, v, m_nTravelDistance), surface.bounds, m_fFactor);

    if (m_nState == 1)
        DrawSprite(surface.pDC.get(), m_ptPos, sprites.first);
    else if (!m_bTracking)
        DrawSprite(surface.pDC.get(), m_ptPos, sprites.second);

    m_nState = (m_nState == 1) ? 2 : 1;
}

void CCat::Startle(Surface& surface) {
    Erase(surface.pWindow);
    m_nState = 50;
    DrawSprite(surface.pDC.get(), m_ptPos, 130);
    RaiseEvent(CatEvent::WakeUp);
}

void CCat::BehaviourStep(Surface& surface) {
    int sprite = kNoSprite;
    bool erase = true;
    bool event = false;
    CatEvent which = CatEvent::WakeUp;
    int next = m_nState + 1;

    switch (m_nState) {
        case 1:
        case 2: sprite = 153; next = 3; break;
        case 4: sprite = 162; event = true; which = CatEvent::Cleaning; next = 5; break;
        case 5: sprite = 153; next = 6; break;
        case 6:
            sprite = 162;
            m_nBreathsSinceExtra = 0;
            next = 7;
            break;
        case 7:
            sprite = 154;
            m_nBreathsSinceExtra = 0;
            m_nBreaths = 1;
            next = 8;
            break;
        case 10:
            sprite = 155;
            ++m_nBreathsSinceExtra;
            ++m_nBreaths;
            next = 11;
            break;
        case 13:
            sprite = 154;
            // Decided below, once the image is drawn.
            break;
        case 30:
            // The yawn starts a new count, judged against a fresh threshold
            // drawn with the ExtraDelay in force now.
            m_nBreathsSinceExtra = 0;
            m_nExtraThreshold = DrawExtraThreshold();
            sprite = 140;
            event = true;
            which = CatEvent::Yawning;
            next = 31;
            break;
        case 31: sprite = 139; next = 32; break;
        case 35: sprite = 140; next = 36; break;
        case 39: sprite = 154; next = 8; break;
        case 53: next = 1; break;  // the startled image goes; the chase follows
        case 60: sprite = 156; event = true; which = CatEvent::SleepingLong; next = 61; break;
        case 68: sprite = 154; next = 8; break;
        case 80: sprite = 147; event = true; which = CatEvent::Droppings; next = 81; break;
        case 84: sprite = 148; next = 85; break;
        case 88: sprite = 149; next = 89; break;
        case 92: sprite = 150; next = 93; break;
        case 96: sprite = 151; next = 97; break;
        case 104: sprite = 152; next = 105; break;
        case 112: sprite = 154; next = 8; break;
        default: erase = false; break;
    }

    if (erase) Erase(surface.pWindow);
    if (sprite == 156) {
        // The bubble rises above the cat, so that the sleeping cat at its
        // foot covers the place where the cat lies.
        const LONG offX = SaturateToLong(m_fFactor * 32.0f);
        const LONG offY = SaturateToLong(m_fFactor * 72.0f);
        DrawSprite(surface.pDC.get(),
                   POINT{SaturatingSub(m_ptPos.x, offX), SaturatingSub(m_ptPos.y, offY)}, sprite);
    } else if (sprite != kNoSprite) {
        DrawSprite(surface.pDC.get(), m_ptPos, sprite);
    }
    if (event) RaiseEvent(which);

    if (m_nState == 13) {
        if (m_nBreathsSinceExtra > m_nExtraThreshold)
            next = 30;
        else if (m_nBreaths % 30 == 0)
            next = 60;
        else if (m_nBreaths % 50 == 0)
            next = 80;
        else
            next = 8;
    }
    m_nState = next;
}
