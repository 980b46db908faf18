#include "app/purrl_app.h"

#include "engine/platform_code.h"
#include "platform/base/log.h"
#include "platform/module/module.h"

using platform::version::OSVERSIONINFOA;

// Every start value but the stored settings' is a member initialiser in the
// header, where each member is declared; the stored settings start from their
// rows, beside their defaults in the files. The cat is made and deleted by
// start-up and shutdown.
CPurrlApp::CPurrlApp() {
    SetStartSettings();
}

CPurrlApp::~CPurrlApp() = default;

void CPurrlApp::DeterminePlatform() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!m_pfnGetVersionEx || !m_pfnGetVersionEx(&info)) {
        constexpr const char* kText = "GetVersionEx() error";
        if (m_pfnMessageBox)
            m_pfnMessageBox(kText, MB_OK);
        else
            purrl::log::Warn(kText);
        return;  // the platform code stays 0, which acts as 1
    }
    switch (info.dwPlatformId) {
        case platform::version::VER_PLATFORM_WIN32_WINDOWS:
            m_nPlatform = kPlatformNewShell;
            break;
        case platform::version::VER_PLATFORM_WIN32_NT:
            m_nPlatform = kPlatformOldNT;
            break;
        case platform::version::VER_PLATFORM_WIN32s:
            m_nPlatform = kPlatformWin32s;
            break;
        default:
            m_nPlatform = 0;
            break;
    }
    // NT 4.0 and later have the newer shell.
    if (m_nPlatform == kPlatformOldNT && info.dwMajorVersion > 3) m_nPlatform = kPlatformNewShell;
}

int CPurrlApp::GetSoundChoice(CatEvent event) const {
    switch (event) {
        case CatEvent::WakeUp:
            return m_nSoundWakeup;
        case CatEvent::Cleaning:
            return m_nSoundClean;
        case CatEvent::Yawning:
            return m_nSoundYawn;
        case CatEvent::SleepingLong:
            return m_nSoundSleepLong;
        case CatEvent::Droppings:
            return m_nSoundShit;
    }
    return 0;
}

const platform::module::Module* CPurrlApp::GetModule() const {
    return m_pModule ? m_pModule : platform::module::GetModuleHandleA(nullptr);
}
