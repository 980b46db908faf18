// Start-up and shutdown of the desktop program, and the application's own
// commands.
#include <memory>

#include "app/purrl_app.h"
#include "app/shell_parts.h"
#include "platform/base/log.h"
#include "platform/sound/sound.h"
#include "platform/window/frame.h"
#include "platform/window/icon.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/native.h"
#include "platform/window/timer.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {
CPurrlApp* g_pTheApp = nullptr;

void DeleteShellParts(CPurrlApp::ShellParts* parts) {
    delete parts;
}
}  // namespace

CPurrlApp* AfxGetPurrlApp() {
    return g_pTheApp;
}

BOOL CPurrlApp::InitInstance(CSingleDocTemplate docTemplate) {
    g_pTheApp = this;
    m_pShell = std::unique_ptr<ShellParts, void (*)(ShellParts*)>(new ShellParts, DeleteShellParts);
    m_desktop.SetPointer(&m_pShell->pointer);
    if (!m_pfnMessageBox)
        m_pfnMessageBox = [](const char* text, UINT type) { return AfxMessageBox(text, type); };

    // The platform code decides the store and the desktop surface.
    DeterminePlatform();
    // The frame is made hidden and shown at the end with the command the
    // program was started with.
    const int nCmdShow = m_nCmdShow;
    m_nCmdShow = SW_HIDE;
    // Every X11 and Wayland screen this program can run on shows at
    // least 8 bits per pixel, so the colour-depth rule never turns the
    // picture off here.
    // The stored settings; then the next picture of the folder, when the
    // picture is to change at every start.
    LoadSettings();
    if (m_bChangeBackground) AdvanceBackground();
    // The start sound doubles as the test of the sound output.
    m_bSoundAvailable = m_pSound ? m_pSound->PlaySoundA("SND_1", GetModule(),
                                                        platform::sound::SND_RESOURCE |
                                                            platform::sound::SND_NODEFAULT |
                                                            platform::sound::SND_ASYNC)
                                 : FALSE;
    // The cat takes the platform code and the colour map read above.
    m_pCat = new CCat(*this);

    // The desktop surface registers itself where the cat looks for it.
    m_pShell->desktopSurface = std::make_unique<DesktopSurface>(m_desktop);
    // The desktop's helper went away while the cat was out (GNOME Shell's
    // extension turned off): the window comes back, as from the tray.
    m_pShell->desktopSurface->SetLostListener([this] {
        if (m_pMainWnd && m_pMainWnd->IsIconic()) m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
    });

    // The document template's frame and cat window; the frame stays
    // hidden until its placement is applied.
    RegisterCommands();
    if (docTemplate.createView) m_pShell->view = docTemplate.createView(*this);
    if (docTemplate.createFrame) m_pShell->frame = docTemplate.createFrame(*this);
    ListenForCatWakers();
    FrameWnd* frame = m_pShell->frame.get();
    if (!frame) return TRUE;
    frame->SetApplicationTarget(&m_commands);
    if (m_pShell->view) frame->SetActiveView(m_pShell->view.get());
    m_pShell->desktopHelper = MakeNativeDesktopHelper();
    if (auto menu = LoadMenuA(GetModule(), IDR_MAINFRAME)) {
        // The desktop helper's item only where the session has one (GNOME).
        if (!m_pShell->desktopHelper) menu->RemoveMenu(ID_CAT_DESKTOP_HELPER, MF_BYCOMMAND);
        frame->SetMenu(menu.get());
    }
    frame->SetIcon(LoadIconA(GetModule(), IDR_MAINFRAME));
    if (!frame->Create("Purrl!", m_nPlatform)) {
        purrl::log::Warn("the main window could not be created");
        return TRUE;
    }
    m_pMainWnd = frame;

    // The title, then the stored placement (or the start command when none
    // is stored), keep-on-top and the first paint.
    frame->SetWindowText("Purrl!");
    if (nCmdShow != SW_SHOWNORMAL) m_wpWindow.showCmd = static_cast<UINT>(nCmdShow);
    // A hidden start would leave the window with no way to be found (this
    // program never stores such a placement): it comes up normally instead.
    if (m_wpWindow.showCmd == SW_HIDE) m_wpWindow.showCmd = SW_SHOWNORMAL;
    // Started for the desktop (or closed there last time) where this session
    // has no desktop mode: the cat stays in its window, shown.
    int startCmd = nCmdShow;
    if (!DesktopModeAvailable()) {
        if (ShowMapsIconic(static_cast<int>(m_wpWindow.showCmd), false))
            m_wpWindow.showCmd = SW_SHOWNORMAL;
        if (ShowMapsIconic(startCmd, false)) startCmd = SW_SHOWNORMAL;
    }
    if (m_wpWindow.flags == kPlacementUnknown) {
        frame->ShowWindow(startCmd == SW_HIDE ? SW_SHOWNORMAL : startCmd);
    } else {
        frame->SetWindowPlacement(&m_wpWindow);
    }
    if (m_bKeepOnTop)
        frame->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    frame->UpdateWindow();
    return TRUE;
}

int CPurrlApp::ExitInstance() {
    // The main window is gone by now (it recorded its placement); its
    // objects go first, and with the frame the notification icon.
    m_pMainWnd = nullptr;
    if (m_pShell) {
        m_pShell->frame.reset();
        m_pShell->view.reset();
    }
    // The desktop is repainted even when desktop mode never ran.
    if (!g_bDesktopStopped) {
        g_bDesktopStopped = TRUE;
        KillTimer(nullptr, m_nDesktopTimer);
        RepaintDesktopSurface();
        if (m_pShell && m_pShell->desktopSurface) m_pShell->desktopSurface->Hide();
    }
    // The cat's parameters and the application's settings, in one save.
    StoreSettingsAtExit();
    m_pShell.reset();
    if (g_pTheApp == this) g_pTheApp = nullptr;
    return 0;
}

void CPurrlApp::SetKeepOnTop(BOOL bOnTop) {
    if (bOnTop == m_bKeepOnTop) return;
    m_bKeepOnTop = bOnTop;
    if (!m_pMainWnd || m_pMainWnd->IsIconic()) return;  // applied when restored
    if (bOnTop) {
        m_pMainWnd->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    } else {
        m_pMainWnd->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        m_pMainWnd->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    }
}

void CPurrlApp::RegisterCommands() {
    m_commands.OnCommand(ID_CAT_SOUND, [this] { OnCatSound(); });
    m_commands.OnCommand(ID_CAT_COLOR, [this] { OnCatColor(); });
    m_commands.OnCommand(ID_CAT_BACKGROUND, [this] { OnCatBackground(); });
    m_commands.OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_commands.OnCommand(ID_CAT_DESKTOP_HELPER, [this] { OnCatDesktopHelper(); });
    m_commands.OnUpdateCommandUI(ID_CAT_SOUND, [this](CCmdUI* ui) { OnUpdateCatSound(ui); });
    m_commands.OnUpdateCommandUI(ID_CAT_BACKGROUND,
                                 [this](CCmdUI* ui) { OnUpdateCatBackground(ui); });
    // Close: the main window is asked to close, as its close box does.
    m_commands.OnCommand(ID_APP_EXIT, [this] {
        if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
    });
}
