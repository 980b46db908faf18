// One tick of the cat (erase of the last image, the next image masked in)
// while chasing and while asleep, at sizes 1.0 and 3.0, in colour and in
// outline mode, on surfaces from 320 x 200 to 3840 x 2160; a cat's life of
// ticks (chasing a jumping pointer, then resting until it sleeps) at sizes
// 1.0 and 3.0, per tick on average; and the reload of the ninety sprites. A
// tick must cost in proportion to the sprite's area, whatever the size of
// the surface.
#include <benchmark/benchmark.h>

#include "engine/cat.h"
#include "engine/fake_cat_host.h"
#include "platform/module/module.h"
#include "platform/window/window.h"

namespace {

class BenchPointer : public platform::window::PointerSource {
public:
    POINT GetCursorPos() const override { return m_pos; }
    POINT m_pos{};
};

constexpr LONG kSurfaces[][2] = {{320, 200}, {1920, 1080}, {3840, 2160}};

// A cat window of the surface size at the screen's origin, and the cat in it.
struct Scene {
    Scene(int surface, int factorTenths, bool outline) {
        const LONG w = kSurfaces[surface][0], h = kSurfaces[surface][1];
        window.SetGeometry(RECT{0, 0, w, h}, RECT{0, 0, w, h});
        window.UpdateWindow();
        host.m_bOutlineCat = outline ? TRUE : FALSE;
        host.m_pModule = platform::module::GetModuleHandleA(nullptr);
        host.m_bRecordSounds = false;
        host.m_desktop.SetPointer(&pointer);
        cat = std::make_unique<CCat>(host);
        cat->m_fFactor = static_cast<float>(factorTenths) * 0.1f;
        cat->m_nTravelDistance = 12;
        cat->m_bTracking = FALSE;
        // Somewhere the largest sprite fits at size 3.0 on the smallest
        // surface, away from the edges.
        start = POINT{std::min<LONG>(w / 2, 10), std::min<LONG>(h / 2, 10)};
    }
    bool Loaded() { return !cat->GetSprite(131, 0)->IsEmpty(); }

    platform::window::Window window;
    BenchPointer pointer;
    CFakeCatHost host;
    std::unique_ptr<CCat> cat;
    POINT start{};
};

void Label(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    state.SetLabel(std::to_string(kSurfaces[s][0]) + "x" + std::to_string(kSurfaces[s][1]) +
                   " factor " + std::to_string(state.range(1) / 10) + "." +
                   std::to_string(state.range(1) % 10) + (state.range(2) ? " outline" : " colour"));
}

void BM_ChaseTick(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) != 0);
    if (!scene.Loaded()) return state.SkipWithError("the cat's art is not built in");
    CCat& cat = *scene.cat;
    // The pointer far to the right: the cat runs right, images 141 and 144.
    scene.pointer.m_pos = POINT{1000000, scene.start.y + 30};
    cat.m_nState = 1;
    for (auto _ : state) {
        cat.m_ptPos = scene.start;
        cat.Step(&scene.window, TRUE);
    }
    Label(state);
}

void BM_SleepTick(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) != 0);
    if (!scene.Loaded()) return state.SkipWithError("the cat's art is not built in");
    CCat& cat = *scene.cat;
    cat.m_ptPos = scene.start;
    scene.pointer.m_pos = POINT{scene.start.x + 10, scene.start.y + 30};
    cat.m_nExtraThreshold = 0x7FFFFFFF;
    for (auto _ : state) {
        cat.m_nState = 10;  // a breath: the last image erased, 155 drawn
        cat.Step(&scene.window, TRUE);
    }
    Label(state);
}

// 250 ticks (30 s) after the pointer: it jumps between two far points every
// three ticks, then rests for 750 ticks (90 s) while the cat runs there, sits,
// washes and sleeps. Reported per tick, chasing and resting together.
void BM_LifeTicks(benchmark::State& state) {
    Scene scene(1, static_cast<int>(state.range(0)), false);
    if (!scene.Loaded()) return state.SkipWithError("the cat's art is not built in");
    constexpr int kChase = 250, kRest = 750;
    int64_t ticks = 0;
    for (auto _ : state) {
        CCat& cat = *scene.cat;
        cat.m_nState = 0;
        cat.m_ptPos = POINT{400, 300};
        for (int t = 0; t < kChase + kRest; ++t) {
            if (t < kChase)
                scene.pointer.m_pos = (t / 3) % 2 ? POINT{200, 200} : POINT{1600, 900};
            else
                scene.pointer.m_pos = POINT{960, 540};
            cat.Step(&scene.window, TRUE);
        }
        ticks += kChase + kRest;
        // Still running after 90 s of rest would measure another life.
        if (cat.m_nState == 1 || cat.m_nState == 2)
            return state.SkipWithError("the cat did not settle at the pointer");
    }
    state.counters["per_tick"] = benchmark::Counter(
        static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("1920x1080 factor " + std::to_string(state.range(0) / 10) + "." +
                   std::to_string(state.range(0) % 10));
}

void BM_ReloadSprites(benchmark::State& state) {
    Scene scene(0, 10, false);
    if (!scene.Loaded()) return state.SkipWithError("the cat's art is not built in");
    for (auto _ : state) {
        scene.cat->FreeSprites();
        scene.cat->LoadSprites();
    }
}

void TickArgs(benchmark::internal::Benchmark* b) {
    for (const int surface : {0, 1, 2})
        for (const int factor : {10, 30})
            for (const int outline : {0, 1}) b->Args({surface, factor, outline});
}

BENCHMARK(BM_ChaseTick)->Apply(TickArgs);
BENCHMARK(BM_SleepTick)->Apply(TickArgs);
BENCHMARK(BM_LifeTicks)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadSprites);

}  // namespace

BENCHMARK_MAIN();
