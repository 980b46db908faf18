// Window timers and thread timers on the event loop.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/window/timer.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

// Runs both kinds of timer on the real event loop: WindowTimers, which reports its ids to one
// callback, and thread timers, made by SetTimer with a null window, which call a plain procedure.
// The tests pump until enough ticks have come or a time limit passes, then check their ids, number
// and order. A plain procedure captures nothing, so the thread timer tests talk to theirs through
// globals, and clear the shared tick list before they count. A sleeping timer skips a number of
// ticks and later reports them in one call to its catch-up function.
TEST(Timers, IntervalsAreHeldToTheOldRange) {
    const struct {
        // The values sit on both sides of each limit: 9 is raised to 10 while 10 stays, and
        // 0x80000000 is lowered to 0x7FFFFFFF, the largest signed 32-bit value.
        UINT asked, held;
    } cases[] = {{0, 10},
                 {1, 10},
                 {9, 10},
                 {10, 10},
                 {120, 120},
                 {0x7FFFFFFF, 0x7FFFFFFF},
                 {0x80000000u, 0x7FFFFFFF},
                 {0xFFFFFFFFu, 0x7FFFFFFF}};
    WindowTimers timers([](UINT) {});
    for (const auto& c : cases) {
        EXPECT_EQ(ClampTimerInterval(c.asked), c.held);
        // The same id is used in each round, so from the second round on this also replaces a
        // running timer's interval.
        timers.SetTimer(99, c.asked);
        EXPECT_EQ(timers.Interval(99), c.held) << c.asked;
        const UINT id = SetTimer(nullptr, 0, c.asked, nullptr);
        EXPECT_EQ(ThreadTimerInterval(id), c.held) << c.asked;
        KillTimer(nullptr, id);
    }
}

TEST(Timers, WindowTimerTicksWithItsIdAndIsReplacedInPlace) {
    std::vector<UINT> ticks;
    WindowTimers timers([&](UINT id) { ticks.push_back(id); });
    EXPECT_EQ(timers.SetTimer(99, 10), 99u);
    // 0x7FFFFFFF ms is more than 24 days, so this timer cannot tick here. It shows that replacing
    // and killing 99 leaves other ids alone.
    EXPECT_EQ(timers.SetTimer(7, 0x7FFFFFFF), 7u);
    Pump(2000, [&] { return ticks.size() >= 3; });
    ASSERT_GE(ticks.size(), 3u);
    for (UINT id : ticks) EXPECT_EQ(id, 99u);

    // Setting a running id again keeps one timer, with the new interval.
    EXPECT_EQ(timers.SetTimer(99, 0x7FFFFFFF), 99u);
    EXPECT_EQ(timers.Interval(99), 0x7FFFFFFFu);
    ticks.clear();
    // A leftover 10 ms timer would tick about ten times in this wait.
    Pump(100);
    EXPECT_TRUE(ticks.empty());

    EXPECT_TRUE(timers.KillTimer(99));
    EXPECT_FALSE(timers.IsRunning(99));
    EXPECT_FALSE(timers.KillTimer(99));
    EXPECT_FALSE(timers.KillTimer(12345));
    EXPECT_TRUE(timers.IsRunning(7));
}

TEST(Timers, AHandlerMayKillItsOwnTimer) {
    int ticks = 0;
    std::unique_ptr<WindowTimers> timers;
    timers = std::make_unique<WindowTimers>([&](UINT id) {
        ++ticks;
        timers->KillTimer(id);
    });
    timers->SetTimer(1, 10);
    // There is room for about 30 ticks in 300 ms, so a count of one means the kill inside the
    // handler took hold.
    Pump(300);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, ATickNeverOverlapsItselfInAModalLoop) {
    int depth = 0, maxDepth = 0, ticks = 0;
    WindowTimers timers([&](UINT) {
        ++ticks;
        // Depth is the number of handler calls now running. A tick delivered inside the nested
        // loop would raise the maximum to 2.
        maxDepth = std::max(maxDepth, ++depth);
        if (ticks == 1) {
            // A modal loop inside the handler, as a dialog would run.
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    timers.SetTimer(1, 10);
    // Three ticks are asked for so that the timer must also go on after the nested loop has ended.
    Pump(400, [&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(maxDepth, 1);
}

namespace {

std::vector<UINT> g_threadTicks;
// RecordTick kills the timer with this id from inside its own call. 0 stands for none, as a timer
// that was made has a nonzero id.
UINT g_killFromProc = 0;

void RecordTick(Window* hwnd, UINT msg, UINT id, DWORD) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(msg, WM_TIMER);
    g_threadTicks.push_back(id);
    if (id == g_killFromProc) KillTimer(nullptr, id);
}

void OtherProc(Window*, UINT, UINT id, DWORD) {
    // The offset tells which procedure ran: a tick of id 3 is logged as 1000003 here and as 3 by
    // RecordTick.
    g_threadTicks.push_back(id + 1000000);
}

}  // namespace

TEST(Timers, ThreadTimerCallsItsProcedure) {
    g_threadTicks.clear();
    const UINT a = SetTimer(nullptr, 0, 10, RecordTick);
    const UINT b = SetTimer(nullptr, 0, 10, RecordTick);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    Pump(2000, [&] {
        return std::count(g_threadTicks.begin(), g_threadTicks.end(), a) >= 2 &&
               std::count(g_threadTicks.begin(), g_threadTicks.end(), b) >= 2;
    });
    EXPECT_GE(std::count(g_threadTicks.begin(), g_threadTicks.end(), a), 2);
    EXPECT_GE(std::count(g_threadTicks.begin(), g_threadTicks.end(), b), 2);

    // The id of a running timer replaces its procedure and interval.
    EXPECT_EQ(SetTimer(nullptr, a, 20, OtherProc), a);
    EXPECT_EQ(ThreadTimerInterval(a), 20u);
    EXPECT_TRUE(KillTimer(nullptr, b));
    // Ticks logged by RecordTick before the switch carry the bare id and would fail the check
    // below.
    g_threadTicks.clear();
    Pump(2000, [&] { return g_threadTicks.size() >= 2; });
    for (UINT t : g_threadTicks) EXPECT_EQ(t, a + 1000000);

    EXPECT_TRUE(KillTimer(nullptr, a));
    g_threadTicks.clear();
    Pump(60);
    EXPECT_TRUE(g_threadTicks.empty());
}

TEST(Timers, KillTimerOfUnknownOrKilledIds) {
    EXPECT_FALSE(KillTimer(nullptr, 0));
    EXPECT_FALSE(KillTimer(nullptr, 0xDEADBEEF));
    const UINT id = SetTimer(nullptr, 0, 1000, RecordTick);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    // An id that no longer runs makes a fresh timer, not a revived one.
    const UINT again = SetTimer(nullptr, id, 1000, RecordTick);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, id);
    EXPECT_TRUE(KillTimer(nullptr, again));
}

TEST(Timers, ThreadTimerKilledByItsOwnProcedureTicksOnce) {
    g_threadTicks.clear();
    const UINT id = SetTimer(nullptr, 0, 10, RecordTick);
    // The id is known only once the timer exists. No tick is lost in between, because the event
    // loop has not run yet.
    g_killFromProc = id;
    Pump(300);
    g_killFromProc = 0;
    EXPECT_EQ(std::count(g_threadTicks.begin(), g_threadTicks.end(), id), 1);
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST(Timers, KeepTickingWhileAModalDialogRuns) {
    int windowTicks = 0;
    WindowTimers timers([&](UINT) { ++windowTicks; });
    timers.SetTimer(99, 10);
    g_threadTicks.clear();
    const UINT desk = SetTimer(nullptr, 0, 10, RecordTick);
    QDialog dialog;
    // Scheduled before exec(), which returns only when the dialog closes; the shot fires inside
    // the dialog's own loop.
    QTimer::singleShot(300, &dialog, &QDialog::reject);
    dialog.exec();
    EXPECT_GE(windowTicks, 3);
    EXPECT_GE(std::count(g_threadTicks.begin(), g_threadTicks.end(), desk), 3);
    KillTimer(nullptr, desk);
}

namespace {

// A record of a sleeping timer's ticks and catch-ups, in order: a tick as
// 0, a catch-up of n ticks as n.
struct SleepLog {
    std::vector<UINT> entries;
    QElapsedTimer clock;
    // Holds ticks only, while entries also holds catch-ups, so its size is the number of ticks so
    // far.
    std::vector<qint64> tickAtMs;
    void Tick() {
        entries.push_back(0);
        tickAtMs.push_back(clock.elapsed());
    }
    std::function<void(UINT)> CatchUp() {
        // The function keeps a pointer to this log, so the log must stay in place for as long as a
        // timer may still catch up.
        return [this](UINT due) { entries.push_back(due); };
    }
};

SleepLog* g_sleepLog = nullptr;
UINT g_sleepTicks = 0;

void SleepingProc(Window*, UINT, UINT id, DWORD) {
    g_sleepLog->Tick();
    // Tick() has already added this tick, so a size of 1 means the first one; later ticks do not
    // start another sleep.
    if (g_sleepLog->tickAtMs.size() == 1) SleepThreadTimer(id, g_sleepTicks, g_sleepLog->CatchUp());
}

}  // namespace

TEST(Timers, ASleepingTimerCatchesUpItsTicksBeforeTheNext) {
    SleepLog log;
    log.clock.start();
    WindowTimers timers([&](UINT id) {
        log.Tick();
        if (log.tickAtMs.size() == 1) {
            EXPECT_TRUE(timers.Sleep(id, 5, log.CatchUp()));
        }
    });
    timers.SetTimer(3, 40);
    EXPECT_FALSE(timers.Sleep(4, 5, log.CatchUp())) << "no such timer";
    Pump(3000, [&] { return log.tickAtMs.size() >= 3; });
    ASSERT_GE(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0], 0u);
    EXPECT_EQ(log.entries[1], 5u) << "all five slept ticks, before the tick after them";
    EXPECT_EQ(log.entries[2], 0u);
    // No wake-up for the five: the sixth beat comes, then the timer beats again.
    EXPECT_GE(log.tickAtMs[1] - log.tickAtMs[0], 6 * 40 - 5);
    EXPECT_EQ(timers.Interval(3), 40u);
    timers.KillTimer(3);

    g_sleepLog = &log;
    g_sleepTicks = 4;
    // The log is emptied in place, so g_sleepLog still points to it. The new clock has not been
    // started, hence the next line.
    log = SleepLog{};
    log.clock.start();
    const UINT desk = SetTimer(nullptr, 0, 30, SleepingProc);
    Pump(3000, [&] { return log.tickAtMs.size() >= 2; });
    KillTimer(nullptr, desk);
    ASSERT_GE(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1], 4u);
    EXPECT_GE(log.tickAtMs[1] - log.tickAtMs[0], 5 * 30 - 5);
    EXPECT_EQ(ThreadTimerInterval(desk), 0u);
}

TEST(Timers, AWakeOrAKillCatchesUpTheTicksDueSoFar) {
    SleepLog log;
    log.clock.start();
    WindowTimers timers([&](UINT id) {
        log.Tick();
        // 100 beats of 30 ms are 3 seconds, so the sleep is still far from its end when Wake is
        // called below.
        if (log.tickAtMs.size() == 1) timers.Sleep(id, 100, log.CatchUp());
    });
    timers.SetTimer(1, 30);
    Pump(3000, [&] { return log.tickAtMs.size() >= 1; });
    // Woken between two beats of the sleep: the beats that have passed are
    // caught up, and the timer ticks on at the next beat.
    Pump(100);
    timers.Wake(1);
    const qint64 wokeAt = log.clock.elapsed();
    ASSERT_EQ(log.entries.size(), 2u);
    // Whole beats since the first tick: waking 105 ms after it gives 105 / 30 = 3. One beat of
    // difference is accepted, since a beat may fall close to the wake.
    const qint64 beats = (wokeAt - log.tickAtMs[0]) / 30;
    EXPECT_NEAR(static_cast<double>(log.entries[1]), static_cast<double>(beats), 1.0);
    timers.Wake(1);  // awake already: nothing more
    EXPECT_EQ(log.entries.size(), 2u);
    Pump(3000, [&] { return log.tickAtMs.size() >= 2; });
    // Less than 150 ms tells the next beat from the end of the sleep, which would be well over two
    // seconds away.
    EXPECT_LT(log.tickAtMs[1] - wokeAt, 5 * 30) << "on the beat, not after the sleep";

    // Killed while asleep: what was due is caught up, nothing ticks again.
    log.entries.clear();
    // The tick times were not cleared, so this waits for the third tick in all. It adds the 0 that
    // comes before the catch-up in entries.
    Pump(3000, [&] { return log.tickAtMs.size() >= 3; });
    timers.Sleep(1, 100, log.CatchUp());
    Pump(100);
    EXPECT_TRUE(timers.KillTimer(1));
    ASSERT_EQ(log.entries.size(), 2u);
    // About three beats of 30 ms fit in the 100 ms; two are enough on a slow machine.
    EXPECT_GE(log.entries[1], 2u);
    const std::size_t ticks = log.tickAtMs.size();
    Pump(100);
    EXPECT_EQ(log.tickAtMs.size(), ticks);
}
