// The one application object: every application-wide setting, the colour map,
// the platform code, the sound-available flag and the one cat. Start-up and
// shutdown, the commands and the windows build on it; the cat reads it through
// CCatHost.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/dialog_hosts.h"
#include "engine/cat.h"
#include "engine/cat_host.h"
#include "platform/base/version.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/sound/sound.h"
#include "platform/window/command.h"
#include "platform/window/placement.h"  // WINDOWPLACEMENT
#include "platform/window/window.h"

inline constexpr UINT kPlacementUnknown = 9999;  // flags of a placement never stored

namespace platform::window {
class DesktopSurface;
class FrameWnd;
class PointerSource;
class View;
}  // namespace platform::window

class CPurrlApp;

// The frame and the cat window start-up makes: the document template's
// classes, handed in by the program so that the application stays below the
// windows in the build.
struct CSingleDocTemplate {
    std::function<std::unique_ptr<platform::window::View>(CPurrlApp&)> createView;
    std::function<std::unique_ptr<platform::window::FrameWnd>(CPurrlApp&)> createFrame;
};

class CPurrlApp : public CCatHost, public CSoundHost, public CColorHost {
public:
    CPurrlApp();
    ~CPurrlApp() override;

    // Platform code from the version query (95, 1, 32, or 0 on failure).
    void DeterminePlatform();

    // Settings store: read once at start, written once at exit. Before the
    // read, the stored settings hold their start values.
    void LoadSettings();
    void SaveSettings();
    // The exit's save: deletes the cat (which stores its parameters), then
    // stores the application's settings, as one save, so each store file is
    // replaced once.
    void StoreSettingsAtExit();

    // Start-up rotation: the picture path becomes the picture file that
    // follows it in its directory (the first after the last).
    void AdvanceBackground();

    // Start-up and shutdown of the desktop program (a QApplication exists).
    // InitInstance always returns TRUE; ExitInstance runs after the main
    // window is gone.
    BOOL InitInstance(CSingleDocTemplate docTemplate);
    int ExitInstance();

    // Desktop mode: the desktop timer, the system-menu items, the surface.
    void StartDesktopCat();
    void StopDesktopCat();
    // The session has a desktop mode; without one a minimise only minimises
    // and the cat stays in its window (the start-up line says why).
    bool DesktopModeAvailable() const;
    // After a tick of the cat in `view` (null: on the desktop): its timer
    // sleeps through the ticks that can only count the cat's state up.
    void SleepQuietTicks(platform::window::View* view);
    // Catches up the ticks slept through so far and ticks on as usual:
    // called before anything changes the cat or what its ticks see.
    void WakeCat();
    // The pointer, window and monitor changes that wake the cat.
    void ListenForCatWakers();
    // The Settings command's keep-on-top switch.
    void SetKeepOnTop(BOOL bOnTop);

    // The command target of the application, last in every route.
    platform::window::CommandTarget& Commands() { return m_commands; }

    // Plays the sound choice through both gates.
    void PlayEventSound(int choice) override;

    // The commands of the dialogs the application owns, reached from all
    // three menus, and their update handlers.
    void OnCatSound();
    void OnCatColor();
    void OnCatBackground();
    void OnAppAbout();
    // The dialog of the desktop's helper (GNOME Shell's extension).
    void OnCatDesktopHelper();
    void OnUpdateCatSound(platform::window::CCmdUI* pCmdUI);
    void OnUpdateCatBackground(platform::window::CCmdUI* pCmdUI);

    // CSoundHost: the sound switch is the run-time EnableSound.
    BOOL GetSoundSwitch() const override { return m_bEnableSound; }
    void SetSoundSwitch(BOOL bOn) override { m_bEnableSound = bOn; }

    // CColorHost: the colour map, edited in place, and the colour chooser's
    // custom colours, kept for the run.
    gdi::COLORMAP* GetColorMapEntries() override { return m_colorMap.data(); }
    platform::window::CustomColors& GetCustomColors() override { return m_custColors; }

    // CCatHost
    int GetPlatform() const override { return m_nPlatform; }
    const gdi::COLORMAP* GetColorMap() const override { return m_colorMap.data(); }
    int GetColorMapCount() const override { return m_nColorMapCount; }
    BOOL GetOutlineCat() const override { return m_bOutlineCat; }
    int GetSoundChoice(CatEvent event) const override;
    const platform::module::Module* GetModule() const override;
    platform::window::Desktop& GetDesktop() override { return m_desktop; }

    // Members in the system's order, with their start values; the stored
    // settings (marked) start with those of their rows in settings.cpp.
    UINT m_nDesktopTimer = 0;
    std::string m_strSoundUser;  // stored
    BOOL m_bSoundAvailable = FALSE;
    BOOL m_bTestSound;         // stored
    BOOL m_bChangeBackground;  // stored
    CCat* m_pCat = nullptr;
    int m_nPlatform = 0;
    int m_nSoundClean;                       // stored
    int m_nSoundShit;                        // stored
    int m_nSoundSleepLong;                   // stored
    int m_nSoundWakeup;                      // stored
    int m_nSoundYawn;                        // stored
    BOOL m_bEnableSound;                     // stored
    BOOL m_bBackgroundImage;                 // stored
    BOOL m_bOutlineCat;                      // stored
    BOOL m_bKeepOnTop;                       // stored
    std::string m_strBackgroundPicturePath;  // stored
    // The folder of the shipped pictures, resolved, which is the working
    // directory; empty when there is none. A picture in it is recorded by
    // its name, as the default is.
    std::string m_strDataFolder;
    WINDOWPLACEMENT m_wpWindow{44, kPlacementUnknown};
    std::array<gdi::COLORMAP, 5> m_colorMap{{{0x00C0C0C0, 0x00FFFFFF},
                                             {0x00808080, 0x00808080},
                                             {0x00FFFF00, 0x00FFFF00},
                                             {0x00008080, 0x00008080},
                                             {0x00000080, 0x00000080}}};
    int m_nColorMapCount = 5;
    platform::window::CustomColors m_custColors = CColorHost::kStartCustomColors;

    // Platform services the application uses (set by start-up or by tests).
    platform::sound::SoundOutput* m_pSound = nullptr;
    const platform::module::Module* m_pModule = nullptr;

    // The version query and the message box DeterminePlatform uses. The
    // desktop program puts its real message box here; until then (and
    // without a display) the message goes to the log. Tests fake both.
    static constexpr UINT MB_OK = 0x00000000;
    using VersionQuery = std::function<BOOL(platform::version::OSVERSIONINFOA*)>;
    using MessageBoxFn = std::function<int(const char* text, UINT type)>;
    VersionQuery m_pfnGetVersionEx = platform::version::GetVersionExA;
    MessageBoxFn m_pfnMessageBox;

    // The show command the program was started with (SW_SHOWNORMAL, or
    // SW_SHOWMINIMIZED when asked to start on the desktop).
    int m_nCmdShow = 1;
    // The main window, once start-up has registered it.
    platform::window::FrameWnd* m_pMainWnd = nullptr;

    // The windows and toolkit objects of the desktop program (shell_parts.h).
    struct ShellParts;

private:
    // The stored settings' start values, from their rows.
    void SetStartSettings();
    void RepaintDesktopSurface();
    void RegisterCommands();

    platform::window::Desktop m_desktop;
    platform::window::CommandTarget m_commands;
    // The windows and toolkit objects start-up makes (the pointer, the
    // desktop surface, the frame and the cat window). Their deleter comes
    // with them, so that the application object alone needs no toolkit.
    std::unique_ptr<ShellParts, void (*)(ShellParts*)> m_pShell{nullptr, nullptr};
};

// The desktop-stopped flag: ticks of the desktop timer that are already on
// their way when desktop mode stops do nothing.
extern BOOL g_bDesktopStopped;

// The application object of the running program (set by InitInstance).
CPurrlApp* AfxGetPurrlApp();
