// Desktop mode: while the main window is minimised, a thread timer drives the
// cat over the desktop surface, and the window's system menu carries the
// cat's commands.
#include "app/purrl_app.h"
#include "app/shell_parts.h"
#include "engine/cat_defaults.h"
#include "engine/desktop_finder.h"
#include "engine/platform_code.h"
#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/timer.h"
#include "res/resource_ids.h"

using namespace platform::window;

BOOL g_bDesktopStopped = FALSE;

namespace {

void DesktopTimerProc(Window* /*hwnd*/, UINT /*uMsg*/, UINT /*idEvent*/, DWORD /*dwTime*/) {
    if (g_bDesktopStopped) return;
    CPurrlApp* app = AfxGetPurrlApp();
    if (!app || !app->m_pCat) return;
    app->m_pCat->Step(nullptr, FALSE);
    app->SleepQuietTicks(nullptr);
}

// The items desktop mode appends to the system menu, after the standard ones:
// a separator, Settings, Sound, Color, Track, a separator and About.
constexpr UINT kAppendedSystemItems = 7;

}  // namespace

bool CPurrlApp::DesktopModeAvailable() const {
    return m_pShell && m_pShell->desktopSurface && m_pShell->desktopSurface->Available();
}

void CPurrlApp::StartDesktopCat() {
    g_bDesktopStopped = FALSE;
    if (m_pShell && m_pShell->desktopSurface) m_pShell->desktopSurface->Show();
    const UINT interval = m_pCat ? m_pCat->m_nUpdateFrequency : kCatDefaults.updateFrequency;
    const UINT timer = SetTimer(nullptr, 0, interval, DesktopTimerProc);

    if (m_pMainWnd) {
        if (Menu* menu = m_pMainWnd->GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, ID_CAT_SETTINGS, "S&ettings...");
            menu->AppendMenu(MF_STRING, ID_CAT_SOUND, "S&ound...");
            if (!m_bSoundAvailable) menu->EnableMenuItem(ID_CAT_SOUND, MF_GRAYED);
            menu->AppendMenu(MF_STRING, ID_CAT_COLOR, "Co&lor...");
            menu->AppendMenu(MF_STRING, ID_CAT_TRACK, "&Track");
            if (m_pCat && m_pCat->m_bTracking) menu->CheckMenuItem(ID_CAT_TRACK, MF_CHECKED);
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, ID_APP_ABOUT, "&About...");
        }
    }
    m_nDesktopTimer = timer;
}

void CPurrlApp::StopDesktopCat() {
    if (m_nDesktopTimer != 0) {
        g_bDesktopStopped = TRUE;
        KillTimer(nullptr, m_nDesktopTimer);
        if (m_pMainWnd) {
            if (Menu* menu = m_pMainWnd->GetSystemMenu(FALSE)) {
                // From the last appended item to the first: the standard
                // items come first (seven in the newer style, nine in the older).
                const UINT standard = m_nPlatform == kPlatformNewShell ? 7 : 9;
                const UINT last = standard + kAppendedSystemItems - 1;
                for (UINT pos = last; pos + kAppendedSystemItems > last; --pos)
                    menu->RemoveMenu(pos, MF_BYPOSITION);
            }
        }
        RepaintDesktopSurface();
        if (m_pShell && m_pShell->desktopSurface) m_pShell->desktopSurface->Hide();
    }
    m_nDesktopTimer = 0;
}

void CPurrlApp::RepaintDesktopSurface() {
    // The same surface the cat runs on.
    Window* surface = FindDesktopSurface(m_desktop, m_nPlatform).pWindow;
    if (!surface) return;
    surface->InvalidateRect(nullptr, TRUE);
    surface->UpdateWindow();
}
