// Sleeping through the ticks that only count: one pointer script run by a
// driver that ticks every time and by one that sleeps through the quiet
// ticks the cat predicts and catches them up when it wakes, as the
// program's timers do. Both must show the same frames, states, random
// draws and sounds, tick for tick, whether the pointer's moves are heard as
// a device's are or raise no event at all (a remote desktop, a tool that
// drives the pointer).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "cat_fixture.h"
#include "platform/window/pointer.h"
#include "tests/fakes/native_fakes.h"

using namespace cattest;

namespace {

// What one tick leaves: the cat's whole state, what it drew and heard.
struct Snapshot {
    int state = 0;
    POINT pos{};
    RECT drawn{};
    int breaths = 0;
    int sinceExtra = 0;
    int threshold = 0;
    BOOL tracking = FALSE;
    std::size_t drawsLeft = 0;
    std::vector<int> sounds;
    // Every rectangle presented during the tick, with a hash of its pixels.
    std::vector<std::pair<RECT, std::uint64_t>> presented;
    // Of those, the ones whose pixels the tick left as they were.
    int presentedUnchanged = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << "state " << s.state << " at (" << s.pos.x << ", " << s.pos.y << ") drawn ("
              << s.drawn.left << ", " << s.drawn.top << ") breaths " << s.breaths << "/"
              << s.sinceExtra << "/" << s.threshold << " draws left " << s.drawsLeft << ", "
              << s.sounds.size() << " sounds, " << s.presented.size() << " rectangles";
}

std::uint64_t Hash(platform::window::Window& w, const RECT& r) {
    gdi::Bitmap& store = w.BackingStore();
    std::uint64_t h = 1469598103934665603ull;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, store.Height()); ++y) {
        const std::uint32_t* row = store.ColorRow(y);
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, store.Width()); ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// Outside events, each taking effect just before its tick.
struct Event {
    std::optional<POINT> target;    // the pointer moves: the cat's target there
    bool click = false;             // a left click in the cat window
    bool track = false;             // Track switched
    std::optional<POINT> windowAt;  // the cat window's client area moves there
};

struct Script {
    int ticks = 0;
    std::map<int, Event> events;
};

// Chasing, arriving, washing, falling asleep, breathing, yawning, dreaming,
// the droppings at the fiftieth breath and from a click, a startle from a
// far move, small moves that leave the cat asleep, and the trail.
Script MakeScript(float factor) {
    Script s;
    const LONG k = static_cast<LONG>(factor);
    const POINT rest{300, 200};
    s.events[0].target = POINT{40, 40};
    for (int i = 3; i < 30; i += 3)
        s.events[i].target = POINT{40 + 20 * i, 40 + 8 * i};  // the cat runs after it
    s.events[12].track = true;
    s.events[18].track = true;
    s.events[30].target = rest;
    // Small moves within a stride while it sleeps: awake, yet nothing changes.
    for (int i = 120; i < 1400; i += 97) s.events[i].target = POINT{rest.x + (i % 5), rest.y + 3};
    s.events[1450].target = rest;
    s.events[1500].click = true;                              // droppings from a click
    s.events[1700].target = POINT{rest.x + 200 * k, rest.y};  // startled, runs off
    s.events[1760].target = rest;
    s.events[1800].windowAt = POINT{60, 30};  // the cat window moves under a still pointer
    s.ticks = 2100;
    return s;
}

constexpr std::uint32_t kTickMs = 120;

class Run {
public:
    // `heard`: the pointer moves by a device, heard as events; else every
    // move raises none.
    Run(bool inWindow, float factor, bool heard) : m_inWindow(inWindow), m_heard(heard) {
        fakes::Reset();
        // The program's pointer: asked for only while its moves are known to
        // be heard.
        m_pointer.SetMotionListener([this] { m_woken = true; });
        w.host.m_desktop.SetPointer(&m_pointer);
        // Enough draws for every yawn of the run, each a different threshold.
        for (int i = 0; i < 200; ++i) w.draws.push_back((i * 7919) % 32768);
        w.cat->m_fFactor = factor;
        for (platform::window::Window* s : std::initializer_list<platform::window::Window*>{
                 &w.catWindow, &w.icons, &w.desktopWindow}) {
            s->SetPresenter([this, s](const RECT& r) {
                m_presented.push_back({r, Hash(*s, r)});
                m_presentedOn.push_back(s);
            });
            gdi::Bitmap& b = s->BackingStore();
            auto& copy = m_shown[s];
            for (LONG y = 0; y < b.Height(); ++y)
                copy.insert(copy.end(), b.ColorRow(y), b.ColorRow(y) + b.Width());
        }
    }

    // Counts the rectangles presented since the last call whose pixels are
    // what was shown before, and brings the copy of what is shown up to date.
    int PresentedUnchanged() {
        int unchanged = 0;
        for (std::size_t i = 0; i < m_presented.size(); ++i) {
            platform::window::Window* s = m_presentedOn[i];
            gdi::Bitmap& b = s->BackingStore();
            const RECT r = IntersectRect(m_presented[i].first, RECT{0, 0, b.Width(), b.Height()});
            bool same = true;
            for (LONG y = r.top; y < r.bottom && same; ++y)
                for (LONG x = r.left; x < r.right && same; ++x)
                    same = b.ColorRow(y)[x] == m_shown[s][y * b.Width() + x];
            if (same) ++unchanged;
        }
        for (std::size_t i = 0; i < m_presented.size(); ++i) {
            platform::window::Window* s = m_presentedOn[i];
            gdi::Bitmap& b = s->BackingStore();
            const RECT r = IntersectRect(m_presented[i].first, RECT{0, 0, b.Width(), b.Height()});
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x)
                    m_shown[s][y * b.Width() + x] = b.ColorRow(y)[x];
        }
        m_presentedOn.clear();
        return unchanged;
    }

    void Apply(const Event& e) {
        if (e.target) {
            if (m_inWindow)
                w.TargetInWindow(*e.target);
            else
                w.TargetOnScreen(*e.target);
            if (m_heard)
                fakes::SetPointer(w.pointer.m_pos);
            else
                fakes::WarpPointer(w.pointer.m_pos);
            m_target = *e.target;
        }
        if (e.click) w.cat->StartDroppings();
        if (e.track) w.cat->m_bTracking = !w.cat->m_bTracking;
        if (e.windowAt) {
            const RECT c{e.windowAt->x, e.windowAt->y, e.windowAt->x + 640, e.windowAt->y + 480};
            w.catWindow.SetGeometry(RECT{c.left - 8, c.top - 30, c.right + 8, c.bottom + 8}, c);
            w.catWindow.UpdateWindow();
        }
    }

    // The tick's time comes: the event loop first handles what was heard.
    void TimeOfNextTick() { fakes::Advance(kTickMs); }
    // A heard move of the pointer woke the cat since the last call.
    bool Woken() { return std::exchange(m_woken, false); }
    bool PointerKnownStill() const { return w.host.m_desktop.PointerKnownStill(); }

    void Tick() {
        if (m_inWindow)
            w.Tick();
        else
            w.DesktopTick();
    }

    Snapshot Take() {
        const int unchanged = PresentedUnchanged();
        const CCat& c = *w.cat;
        Snapshot s{c.m_nState,
                   c.m_ptPos,
                   c.m_rectDrawn,
                   c.m_nBreaths,
                   c.m_nBreathsSinceExtra,
                   c.m_nExtraThreshold,
                   c.m_bTracking,
                   w.draws.size(),
                   w.host.m_sounds,
                   std::move(m_presented),
                   unchanged};
        m_presented.clear();
        return s;
    }

    World w;
    bool m_inWindow;
    bool m_heard;
    platform::window::ToolkitPointer m_pointer;
    bool m_woken = false;
    POINT m_target{};
    std::vector<std::pair<RECT, std::uint64_t>> m_presented;
    std::vector<platform::window::Window*> m_presentedOn;
    // What each surface showed after the last tick.
    std::map<platform::window::Window*, std::vector<std::uint32_t>> m_shown;
};

std::vector<Snapshot> EveryTick(const Script& script, bool inWindow, float factor, bool heard) {
    Run run(inWindow, factor, heard);
    std::vector<Snapshot> out;
    for (int i = 0; i < script.ticks; ++i) {
        if (auto e = script.events.find(i); e != script.events.end()) run.Apply(e->second);
        run.TimeOfNextTick();
        run.Tick();
        out.push_back(run.Take());
    }
    return out;
}

// As the program's tick drivers: after each tick, while the pointer is known
// not to move, it sleeps through the quiet ticks the cat predicts; a heard
// move of the pointer, another outside event, or the end of the sleep first
// catches up the ticks slept through, in order, before the event takes
// effect and the tick after it runs. A move that raises no event wakes
// nothing.
struct Skipping {
    std::vector<Snapshot> snapshots;
    int ticksRun = 0;    // ticks the cat really ran
    int ticksSlept = 0;  // ticks caught up without a tick of their own
};

Skipping SkippingTicks(const Script& script, bool inWindow, float factor, bool heard) {
    Run run(inWindow, factor, heard);
    Skipping out;
    int sleepUntil = -1;  // the last tick of the current sleep
    std::vector<int> slept;
    auto catchUp = [&] {
        for (std::size_t n = 0; n < slept.size(); ++n) {
            run.w.cat->RunQuietTicks(1);
            out.snapshots.push_back(run.Take());
        }
        out.ticksSlept += static_cast<int>(slept.size());
        slept.clear();
        sleepUntil = -1;
    };
    for (int i = 0; i < script.ticks; ++i) {
        const auto e = script.events.find(i);
        const bool event = e != script.events.end();
        // The program's wakers: a click, Track and a move of the cat window
        // wake the cat before they take effect; the pointer wakes it when
        // its move is heard.
        const bool woken = event && (e->second.click || e->second.track || e->second.windowAt);
        if (woken) catchUp();
        if (event) run.Apply(e->second);
        run.TimeOfNextTick();
        const bool heard = run.Woken();
        if (i <= sleepUntil && !heard) {
            slept.push_back(i);
            continue;
        }
        catchUp();
        run.Tick();
        ++out.ticksRun;
        out.snapshots.push_back(run.Take());
        sleepUntil = run.PointerKnownStill() ? i + run.w.cat->QuietTicksAhead(1000) : -1;
    }
    catchUp();
    return out;
}

struct Mode {
    bool inWindow;
    float factor;
    bool heard;  // the pointer's moves raise events
};

void PrintTo(const Mode& m, std::ostream* os) {
    *os << (m.inWindow ? "window" : "desktop") << " factor " << m.factor
        << (m.heard ? ", moves heard" : ", moves unheard");
}

class QuietTicks : public ::testing::TestWithParam<Mode> {};

TEST_P(QuietTicks, SleepingThroughThemChangesNothingTickForTick) {
    const Mode m = GetParam();
    const Script script = MakeScript(m.factor);
    const std::vector<Snapshot> every = EveryTick(script, m.inWindow, m.factor, m.heard);
    const Skipping skipping = SkippingTicks(script, m.inWindow, m.factor, m.heard);

    ASSERT_EQ(skipping.snapshots.size(), every.size());
    for (std::size_t i = 0; i < every.size(); ++i)
        ASSERT_EQ(skipping.snapshots[i], every[i]) << "tick " << i;

    // The script went through every behaviour.
    const Snapshot& last = every.back();
    for (CatEvent e : {CatEvent::WakeUp, CatEvent::Cleaning, CatEvent::Yawning,
                       CatEvent::SleepingLong, CatEvent::Droppings})
        EXPECT_NE(
            std::count(last.sounds.begin(), last.sounds.end(), CFakeCatHost::SoundChoiceFor(e)), 0)
            << "no sound of event " << static_cast<int>(e);
    EXPECT_GE(std::count(last.sounds.begin(), last.sounds.end(),
                         CFakeCatHost::SoundChoiceFor(CatEvent::Droppings)),
              2);
    int most = 0;
    for (const Snapshot& s : every) most = std::max(most, s.breaths);
    EXPECT_GE(most, 60) << "slept through the fiftieth breath";
    EXPECT_LT(last.drawsLeft, std::size_t{198}) << "at least two yawns drew thresholds";
    // No tick presents what it left unchanged.
    for (std::size_t i = 0; i < every.size(); ++i)
        EXPECT_EQ(every[i].presentedUnchanged, 0) << "tick " << i;
    // A sleeping cat draws on two ticks of six: where moves are heard, most
    // ticks were slept through.
    if (m.heard) {
        EXPECT_GT(skipping.ticksSlept, skipping.ticksRun);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, QuietTicks,
                         ::testing::Values(Mode{true, 1.0f, true}, Mode{true, 3.0f, true},
                                           Mode{false, 1.0f, true}, Mode{false, 3.0f, true},
                                           Mode{true, 1.0f, false}, Mode{false, 3.0f, false}));

struct Ahead {
    int state;
    bool near;
    BOOL tracking;
    int quiet;
};

void PrintTo(const Ahead& a, std::ostream* os) {
    *os << "state " << a.state << (a.near ? " near" : " far") << (a.tracking ? " tracking" : "");
}

class QuietTicksAhead : public ::testing::TestWithParam<Ahead> {};

// The prediction after one tick: the tick sets the state, then the cat
// counts the ticks that would only count up from there.
TEST_P(QuietTicksAhead, CountsTheTicksThatOnlyCount) {
    const Ahead a = GetParam();
    World w;
    CCat& cat = *w.cat;
    cat.m_ptPos = POINT{200, 200};
    cat.m_bTracking = a.tracking;
    cat.m_nBreaths = 7;
    cat.m_nState = 3;  // a tick that only counts, to learn near or far
    w.TargetInWindow(a.near ? POINT{200, 200} : POINT{300, 200});
    w.Tick();
    cat.m_nState = a.state;
    EXPECT_EQ(cat.QuietTicksAhead(1000), a.quiet);
    EXPECT_EQ(cat.QuietTicksAhead(1), std::min(a.quiet, 1));
}

INSTANTIATE_TEST_SUITE_P(States, QuietTicksAhead,
                         ::testing::Values(
                             // Asleep: two ticks between breaths; the yawn, the bubble, droppings.
                             Ahead{8, true, FALSE, 2}, Ahead{11, true, FALSE, 2},
                             Ahead{10, true, FALSE, 0}, Ahead{32, true, FALSE, 3},
                             Ahead{61, true, FALSE, 7}, Ahead{81, true, FALSE, 3},
                             Ahead{105, true, FALSE, 7}, Ahead{3, true, FALSE, 1},
                             // A pointer out of reach wakes the cat at the next tick.
                             Ahead{8, false, FALSE, 0}, Ahead{61, false, FALSE, 0},
                             // Startled: it counts whatever the pointer does, then the image goes.
                             Ahead{50, false, FALSE, 3}, Ahead{50, true, FALSE, 3},
                             // Before running the tick erases, except with the trail.
                             Ahead{0, true, FALSE, 0}, Ahead{-2, true, TRUE, 3},
                             Ahead{1, true, TRUE, 0}));

TEST(QuietTicksAhead, NoneBeforeTheFirstTickOrWithoutASurface) {
    World w;
    w.cat->m_nState = 8;
    EXPECT_EQ(w.cat->QuietTicksAhead(1000), 0);
    w.cat->m_nState = 8;
    w.cat->Step(nullptr, TRUE);  // no cat window: the tick finds no surface
    EXPECT_EQ(w.cat->QuietTicksAhead(1000), 0);
}

}  // namespace
