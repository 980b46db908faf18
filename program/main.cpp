// Purrl!: the cat that chases the mouse pointer. Makes the toolkit's
// application, the one application object and its windows, runs the message
// loop, and shuts down normally however the run ends (Close, a signal, the
// end of the desktop session).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/purrl_app.h"
#include "engine/cat.h"
#include "engine/stored_settings.h"
#include "platform/base/log.h"
#include "platform/base/search_path.h"
#include "platform/sound/sound.h"
#include "platform/store/store_file.h"
#include "platform/window/application.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/icon.h"
#include "platform/window/message.h"
#include "platform/window/placement.h"
#include "platform/window/session.h"
#include "program/command_line.h"
#include "res/resource_ids.h"
#include "ui/main_frame.h"
#include "ui/purrl_view.h"

namespace fs = std::filesystem;

namespace {

// The folder of the shipped pictures: installed, share/purrl beside bin/;
// in the build tree, the staged data folder. Empty when there is none.
fs::path FindDataDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "purrl");
#ifdef PURRL_BUILD_DATA_DIR
    candidates.emplace_back(PURRL_BUILD_DATA_DIR);
#endif
    for (const fs::path& dir : candidates)
        if (fs::is_directory(dir, ec)) return fs::canonical(dir, ec);
    return {};
}

// The data folder becomes the working directory, so that the default
// picture "./backgr.pur" and its siblings are found. Returns it, or empty.
std::string EnterDataDirectory() {
    const fs::path dir = FindDataDirectory();
    std::error_code ec;
    if (!dir.empty()) fs::current_path(dir, ec);
    if (dir.empty() || ec) {
        purrl::log::Warn("no data folder with the shipped pictures was found");
        return {};
    }
    return dir.string();
}

// The application object while its run is under way. The toolkit ends the
// process with exit() when the display connection breaks (the X server
// stopped at logout, or crashed), skipping the normal shutdown: then this
// stores what the user set, as a Close would. Only the store is touched:
// the windows and the display are gone.
CPurrlApp* g_pRunningApp = nullptr;

// The window's placement as the frame records it when it is destroyed.
void RecordPlacement(CPurrlApp& app) {
    WINDOWPLACEMENT wp{};
    if (app.m_pMainWnd && app.m_pMainWnd->IsWindow() && app.m_pMainWnd->GetWindowPlacement(&wp))
        app.m_wpWindow = wp;
}

void StoreOnUnexpectedExit() {
    CPurrlApp* app = g_pRunningApp;
    if (!app) return;
    g_pRunningApp = nullptr;
    RecordPlacement(*app);
    // The cat's parameters and the application's settings in one save.
    app->StoreSettingsAtExit();
}

// A save the session manager asks for: what a Close would store, the cat
// and its window left running.
void StoreForSession(CPurrlApp& app) {
    RecordPlacement(app);
    const CSettingsSaveLock wholeSave;
    if (app.m_pCat) app.m_pCat->SaveSettings();
    app.SaveSettings();
}

}  // namespace

int main(int argc, char** argv) {
    // The data folder becomes the working directory below: nothing may ever
    // be run from it through an empty or relative PATH entry, and a relative
    // HOME means the folder the user started the program from.
    purrl::MakeSearchPathSafe();
    platform::store::AnchorHomeFolders();
    const purrl::cli::Options options = purrl::cli::Parse(argc, argv);
    switch (options.action) {
        case purrl::cli::Action::Help:
            purrl::cli::PrintHelp(stdout, FindDataDirectory().string());
            return 0;
        case purrl::cli::Action::Version:
            purrl::cli::PrintVersion(stdout, PURRL_VERSION);
            return 0;
        case purrl::cli::Action::Refuse:
            std::fprintf(stderr, "purrl: %s\n", options.complaint.c_str());
            purrl::cli::PrintUsage(stderr);
            return purrl::cli::kExitUsage;
        case purrl::cli::Action::Run:
            break;
    }
    if (const std::string why = platform::window::WhyNoDisplay(); !why.empty()) {
        purrl::log::Warn(why);
        return purrl::cli::kExitNoDesktop;
    }
    const int nCmdShow =
        options.desktop ? platform::window::SW_SHOWMINIMIZED : platform::window::SW_SHOWNORMAL;

    platform::window::Application toolkit(
        argc, argv, "purrl", "Purrl!", PURRL_APP_ID,
        platform::window::LoadIconA(platform::module::GetModuleHandleA(nullptr), IDR_MAINFRAME));
    const std::string dataFolder = EnterDataDirectory();
    platform::window::SetResourceModule(platform::module::GetModuleHandleA(nullptr));

    CPurrlApp app;
    app.m_nCmdShow = nCmdShow;
    app.m_strDataFolder = dataFolder;
    std::unique_ptr<platform::sound::SoundOutput> sound = platform::sound::CreateSdlSoundOutput();
    app.m_pSound = sound.get();

    // A signal or the end of the session closes the main window as Close
    // does, so the settings are stored.
    platform::window::InstallQuitHandlers([&app] {
        platform::window::MarkQuitting();
        if (app.m_pMainWnd)
            app.m_pMainWnd->SendMessage(platform::window::WM_CLOSE, 0, 0);
        else
            platform::window::PostQuitMessage(0);
    });

    platform::window::OnSessionSave([&app] { StoreForSession(app); });

    CSingleDocTemplate docTemplate;
    docTemplate.createView = [](CPurrlApp& a) -> std::unique_ptr<platform::window::View> {
        return std::make_unique<CPurrlView>(a);
    };
    docTemplate.createFrame = [](CPurrlApp& a) -> std::unique_ptr<platform::window::FrameWnd> {
        return std::make_unique<CMainFrame>(a);
    };
    app.InitInstance(std::move(docTemplate));
    // Registered after start-up, so that the stores the settings go to
    // (made while they were read) still exist when it runs.
    g_pRunningApp = &app;
    std::atexit(StoreOnUnexpectedExit);
    const int code = platform::window::RunMessageLoop();
    g_pRunningApp = nullptr;
    app.ExitInstance();
    return code;
}
