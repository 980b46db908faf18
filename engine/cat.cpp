#include "engine/cat.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

#include "engine/cat_chase.h"
#include "engine/desktop_finder.h"

using platform::window::Window;

namespace {

// The cat looks at a point above and left of the pointer's hot spot, so that
// it runs to the pointer's tip rather than sitting on it.
constexpr LONG kTargetOffsetX = 10;
constexpr LONG kTargetOffsetY = 30;

// The states of the idle cycle that act: each erases the last image, draws
// its own (or nothing) and may raise an event. Every other state only counts
// up.
constexpr int kNoSprite = 0;
struct IdleRow {
    int state;
    int sprite;
    bool hasEvent;
    CatEvent event;
    int next;  // 13 chooses for itself
};
constexpr IdleRow kIdleRows[] = {
    {1, 153, false, {}, 3},  // arrived: seated
    {2, 153, false, {}, 3},
    {4, 162, true, CatEvent::Cleaning, 5},  // washing
    {5, 153, false, {}, 6},
    {6, 162, false, {}, 7},
    {7, 154, false, {}, 8},                  // falls asleep
    {10, 155, false, {}, 11},                // breathing
    {13, 154, false, {}, 8},                 // end of a breath
    {30, 140, true, CatEvent::Yawning, 31},  // the yawn
    {31, 139, false, {}, 32},
    {35, 140, false, {}, 36},
    {39, 154, false, {}, 8},
    {53, kNoSprite, false, {}, 1},                // the startled image goes
    {60, 156, true, CatEvent::SleepingLong, 61},  // the thought bubble
    {68, 154, false, {}, 8},
    {80, 147, true, CatEvent::Droppings, 81},  // droppings
    {84, 148, false, {}, 85},
    {88, 149, false, {}, 89},
    {92, 150, false, {}, 93},
    {96, 151, false, {}, 97},
    {104, 152, false, {}, 105},
    {112, 154, false, {}, 8},  // back to sleep
};

// A tick in `state` goes on with the idle behaviour, rather than chasing or
// being startled: near the pointer, before a chase, or in the startle's
// own states.
bool GoesToBehaviour(int state, bool near) {
    return near || state <= 0 || (state >= 50 && state <= 53);
}

const IdleRow* FindIdleRow(int state) {
    for (const IdleRow& row : kIdleRows)
        if (row.state == state) return &row;
    return nullptr;
}

// |a - b| <= limit, in 64 bits: two 32-bit coordinates may lie 2^32 - 1 apart.
bool Within(LONG a, LONG b, UINT limit) {
    const std::int64_t diff = static_cast<std::int64_t>(a) - b;
    return (diff < 0 ? -diff : diff) <= static_cast<std::int64_t>(limit);
}

}  // namespace

CCat::CCat(CCatHost& app, std::function<int()> randomDrawsForTesting) : m_app(app) {
    LoadSprites();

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

void CCat::StartDroppings() {
    m_nState = 80;
}

void CCat::RaiseEvent(CatEvent event) {
    m_app.PlayEventSound(m_app.GetSoundChoice(event));
}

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
    const DesktopSurface found = FindDesktopSurface(desktop, m_nPlatform);
    if (!found.pWindow) return false;
    out->pWindow = found.pWindow;
    // The icon window is drawn on through its own context; the desktop
    // window's context is taken where the sprite is drawn.
    if (found.bIconWindow) out->pDC = found.pWindow->GetWindowDC();
    out->bounds = found.pWindow->GetWindowRect();
    // The cat keeps to the monitors' work areas, off the panels. One monitor
    // that no panel cuts is the surface itself: it keeps the single
    // rectangle.
    const std::vector<RECT>& areas = desktop.GetWorkAreas();
    if (areas.size() > 1 || (areas.size() == 1 && areas.front() != out->bounds))
        out->monitors = areas;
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
    m_bLastTickFound = FALSE;
    if (!FindSurface(pSurface, bInWindow, &target, &surface)) return;
    m_bLastTickFound = TRUE;
    // A pointer where no monitor shows the cat is followed to the nearest
    // place where one does, where the cat then settles.
    if (!surface.monitors.empty()) target = ClampToMonitors(target, surface.monitors, m_fFactor);

    if (m_nState <= 2 && !m_bTracking) Erase(surface.pWindow);

    // A cat that a panel or a changed monitor now hides counts as far from
    // any pointer: it is startled and runs back to where it is seen.
    const bool shown = surface.monitors.empty() ||
                       ClampToMonitors(m_ptPos, surface.monitors, m_fFactor) == m_ptPos;
    const bool near = shown && Within(target.x, m_ptPos.x, m_nTravelDistance) &&
                      Within(target.y, m_ptPos.y, m_nTravelDistance);
    m_bLastNear = near ? TRUE : FALSE;

    if (GoesToBehaviour(m_nState, near))
        BehaviourStep(surface);
    else if (m_nState == 1 || m_nState == 2)
        ChaseStep(target, surface);
    else
        Startle(surface);
    // The tick's context is released with `surface`.
}

bool CCat::CountsOnly(int state, bool near) const {
    // The order of Step: the erase before a chase, then the branch taken,
    // then a state without a row of its own.
    if (state <= 2 && !m_bTracking) return false;
    if (!GoesToBehaviour(state, near)) return false;
    return FindIdleRow(state) == nullptr;
}

int CCat::QuietTicksAhead(int limit) const {
    if (!m_bLastTickFound) return 0;
    // The cat does not move while it only counts, so the pointer held where
    // it is stays near or far.
    int n = 0;
    int state = m_nState;
    while (n < limit && state < std::numeric_limits<int>::max() &&
           CountsOnly(state, m_bLastNear != FALSE)) {
        ++n;
        ++state;
    }
    return n;
}

void CCat::RunQuietTicks(int n) {
    for (int i = 0; i < n; ++i) ++m_nState;
}

void CCat::ChaseStep(const POINT& target, Surface& surface) {
    const POINT way = surface.monitors.empty()
                          ? target
                          : ChaseWaypoint(m_ptPos, target, surface.monitors, m_fFactor);
    const ChaseVector v = ChaseVectorTo(m_ptPos, way);
    const RunSprites sprites = RunSpritesFor(v.t, v.dx);
    const POINT next = MoveAlong(m_ptPos, v, m_nTravelDistance);
    m_ptPos = surface.monitors.empty() ? ClampToSurface(next, surface.bounds, m_fFactor)
                                       : ClampToMonitors(next, surface.monitors, m_fFactor);

    if (m_nState == 1)
        DrawShown(surface, m_ptPos, sprites.first);
    else if (!m_bTracking)
        DrawShown(surface, m_ptPos, sprites.second);

    m_nState = (m_nState == 1) ? 2 : 1;
}

void CCat::DrawShown(Surface& surface, POINT at, int id) {
    // On several monitors, or beside a panel, the image is moved where it
    // is wholly shown: the cat's place keeps the margins of a 32-pixel box
    // (at the factor), and most images are larger than that.
    if (!surface.monitors.empty()) {
        if (gdi::Bitmap* image = GetSprite(id, 0)) {
            gdi::BITMAP bm{};
            image->GetObject(&bm);
            const RECT box{at.x, at.y, SaturatingAdd(at.x, SaturateToLong(bm.bmWidth * m_fFactor)),
                           SaturatingAdd(at.y, SaturateToLong(bm.bmHeight * m_fFactor))};
            at = KeepOnMonitors(box, surface.monitors, surface.bounds);
        }
    }
    DrawSprite(surface.pDC.get(), at, id);
}

void CCat::Startle(Surface& surface) {
    Erase(surface.pWindow);
    m_nState = 50;
    DrawShown(surface, m_ptPos, 130);
    RaiseEvent(CatEvent::WakeUp);
}

void CCat::BehaviourStep(Surface& surface) {
    const IdleRow* row = FindIdleRow(m_nState);
    if (!row) {  // a state without an action only counts up
        ++m_nState;
        return;
    }

    switch (m_nState) {
        case 6:
            m_nBreathsSinceExtra = 0;
            break;
        case 7:  // falls asleep
            m_nBreathsSinceExtra = 0;
            m_nBreaths = 1;
            break;
        case 10:  // a breath
            ++m_nBreathsSinceExtra;
            ++m_nBreaths;
            break;
        case 30:
            // The yawn starts a new count, judged against a fresh threshold
            // drawn with the ExtraDelay in force now.
            m_nBreathsSinceExtra = 0;
            m_nExtraThreshold = DrawExtraThreshold();
            break;
        default:
            break;
    }

    Erase(surface.pWindow);
    if (row->sprite == 156) {
        // The bubble rises above the cat, so that the sleeping cat at its
        // foot covers the place where the cat lies.
        const LONG offX = SaturateToLong(m_fFactor * 32.0f);
        const LONG offY = SaturateToLong(m_fFactor * 72.0f);
        DrawShown(surface, POINT{SaturatingSub(m_ptPos.x, offX), SaturatingSub(m_ptPos.y, offY)},
                  row->sprite);
    } else if (row->sprite != kNoSprite) {
        DrawShown(surface, m_ptPos, row->sprite);
    }
    if (row->hasEvent) RaiseEvent(row->event);

    if (m_nState != 13) {
        m_nState = row->next;
        return;
    }
    // After a breath: a yawn when due, else every 30th breath the bubble,
    // else every 50th the droppings, else sleep on.
    if (m_nBreathsSinceExtra > m_nExtraThreshold)
        m_nState = 30;
    else if (m_nBreaths % 30 == 0)
        m_nState = 60;
    else if (m_nBreaths % 50 == 0)
        m_nState = 80;
    else
        m_nState = 8;
}
