// The cat's six stored parameters: read as the last step of its construction,
// written at its destruction, in the registry key or (platform code 32) the
// initialisation file, chosen by the cat's own copy of the platform code.
// Absurd stored values are kept as they are: the tick and the timers cope.
#include <cstdio>

#include "engine/cat.h"
#include "engine/factor_tenths.h"
#include "platform/store/profile.h"
#include "platform/store/registry.h"
#include "platform/store/scan.h"
#include "platform/store/store_file.h"

namespace store = platform::store;

namespace {

constexpr char kKey[] = "Software\\Brindlewood\\Whisk!";
constexpr char kIniFile[] = "purrl.ini";
constexpr char kSection[] = "Purrl! Settings";
constexpr int kPlatformWin32s = 32;

// The value's first four bytes as a number; *type gets its stored type.
// Missing, longer than the 255-byte buffer or shorter than a number: false.
bool QueryNumber(store::HKEY key, const char* name, UINT* n, DWORD* type = nullptr) {
    BYTE data[255];
    DWORD length = sizeof data;
    DWORD stored = 0;
    if (store::RegQueryValueExA(key, name, nullptr, &stored, data, &length) !=
            store::ERROR_SUCCESS ||
        length < 4) {
        return false;
    }
    *n = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
    if (type) *type = stored;
    return true;
}

void SetNumber(store::HKEY key, const char* name, UINT n) {
    const BYTE data[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8),
                          static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
    store::RegSetValueExA(key, name, 0, store::REG_DWORD, data, sizeof data);
}

void WriteProfileNumber(const char* key, UINT n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", n);
    store::WritePrivateProfileStringA(kSection, key, buf, kIniFile);
}

}  // namespace

void CCat::LoadSettings() {
    if (m_nPlatform == kPlatformWin32s) {
        m_nTravelDistance = store::GetPrivateProfileIntA(kSection, "TravelDistance", 12, kIniFile);
        m_nUpdateFrequency =
            store::GetPrivateProfileIntA(kSection, "UpdateFrequency", 120, kIniFile);
        m_nExtraDelay = store::GetPrivateProfileIntA(kSection, "ExtraDelay", 10, kIniFile);
        m_bTracking =
            static_cast<BOOL>(store::GetPrivateProfileIntA(kSection, "Tracking", 0, kIniFile));
        char text[20];
        store::GetPrivateProfileStringA(kSection, "Color", "255,255,255", text, sizeof text,
                                        kIniFile);
        UINT r = 0, g = 0, b = 0;
        if (store::ScanNumbers(text, "%u,%u,%u", {&r, &g, &b}) == 3) m_crColor = RGB(r, g, b);
        m_fFactor =
            FactorFromTenths(store::GetPrivateProfileIntA(kSection, "Factor", 10, kIniFile));
        return;
    }

    store::HKEY key = nullptr;
    if (store::RegOpenKeyExA(store::HKEY_CURRENT_USER, kKey, 0, store::KEY_ALL_ACCESS, &key) !=
        store::ERROR_SUCCESS) {
        return;  // first run: the start values stay
    }
    UINT n = 0;
    DWORD type = 0;
    if (QueryNumber(key, "TravelDistance", &n)) m_nTravelDistance = n;
    if (QueryNumber(key, "UpdateFrequency", &n)) m_nUpdateFrequency = n;
    if (QueryNumber(key, "ExtraDelay", &n)) m_nExtraDelay = n;
    if (QueryNumber(key, "Tracking", &n)) m_bTracking = static_cast<BOOL>(n);
    // Colour and size are taken only as numbers: a string there is ignored.
    if (QueryNumber(key, "Color", &n, &type) && type == store::REG_DWORD) m_crColor = n;
    if (QueryNumber(key, "Factor", &n, &type) && type == store::REG_DWORD) {
        m_fFactor = FactorFromTenths(n);
    }
    store::RegCloseKey(key);
}

void CCat::SaveSettings() {
    // Both stores' files share the settings folder: holding its lock across
    // the whole save keeps a second copy saving at the same moment from
    // blending its values into ours.
    const store::StoreFolderLock wholeSave(store::RegistryFilePath());
    const UINT tenths = TenthsFromFactor(m_fFactor);
    if (m_nPlatform == kPlatformWin32s) {
        WriteProfileNumber("TravelDistance", m_nTravelDistance);
        WriteProfileNumber("UpdateFrequency", m_nUpdateFrequency);
        WriteProfileNumber("ExtraDelay", m_nExtraDelay);
        WriteProfileNumber("Tracking", static_cast<UINT>(m_bTracking));
        char text[40];
        std::snprintf(text, sizeof text, "%u,%u,%u", GetRValue(m_crColor), GetGValue(m_crColor),
                      GetBValue(m_crColor));
        store::WritePrivateProfileStringA(kSection, "Color", text, kIniFile);
        WriteProfileNumber("Factor", tenths);
        return;
    }

    store::HKEY key = nullptr;
    if (store::RegCreateKeyExA(store::HKEY_CURRENT_USER, kKey, 0, "", 0, store::KEY_ALL_ACCESS,
                               nullptr, &key, nullptr) != store::ERROR_SUCCESS) {
        return;
    }
    SetNumber(key, "TravelDistance", m_nTravelDistance);
    SetNumber(key, "UpdateFrequency", m_nUpdateFrequency);
    SetNumber(key, "ExtraDelay", m_nExtraDelay);
    SetNumber(key, "Tracking", static_cast<UINT>(m_bTracking));
    SetNumber(key, "Color", m_crColor);
    SetNumber(key, "Factor", tenths);
    store::RegCloseKey(key);
}
