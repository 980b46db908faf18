// The sleeping cat barely wakes: after each tick, the ticks that can only
// count the cat's state up are slept through by its timer, as long as the
// pointer is known not to move. Whatever could make one of them do more
// wakes the timer first, which catches up the ticks whose time has come:
// a move of the pointer, a move of the cat window, a change of the
// monitors, the commands that change the cat, and killing or restarting
// the timer (Settings, desktop mode on and off).
#include "app/purrl_app.h"
#include "app/shell_parts.h"
#include "platform/window/timer.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// A bound on one sleep; the longest run of quiet ticks is seven.
constexpr int kMostQuietTicks = 1000;

}  // namespace

void CPurrlApp::SleepQuietTicks(View* view) {
    // Where moves are not heard, every tick must look at the pointer.
    if (!m_pCat || !m_desktop.PointerKnownStill()) return;
    const int n = m_pCat->QuietTicksAhead(kMostQuietTicks);
    if (n <= 0) return;
    auto catchUp = [this](UINT due) {
        if (m_pCat) m_pCat->RunQuietTicks(static_cast<int>(due));
    };
    if (view)
        view->SleepTimer(kCatTimerId, static_cast<UINT>(n), catchUp);
    else if (m_nDesktopTimer != 0)
        SleepThreadTimer(m_nDesktopTimer, static_cast<UINT>(n), catchUp);
}

void CPurrlApp::WakeCat() {
    if (m_pShell && m_pShell->view) m_pShell->view->WakeTimer(kCatTimerId);
    if (m_nDesktopTimer != 0) WakeThreadTimer(m_nDesktopTimer);
}

void CPurrlApp::ListenForCatWakers() {
    if (!m_pShell) return;
    m_pShell->pointer.SetMotionListener([this] { WakeCat(); });
    m_desktop.SetChangeListener([this] { WakeCat(); });
    if (m_pShell->view) m_pShell->view->SetGeometryListener([this] { WakeCat(); });
    if (m_pShell->desktopSurface)
        m_pShell->desktopSurface->Surface().SetGeometryListener([this] { WakeCat(); });
}
