// The cat's six stored parameters: read as the last step of its construction,
// written at its destruction, in the registry key or (platform code 32) the
// initialisation file, chosen by the cat's own copy of the platform code.
// Absurd stored values are kept as they are: the tick and the timers cope.
#include <cstdio>
#include <string>

#include "engine/cat.h"
#include "engine/factor_tenths.h"
#include "engine/stored_settings.h"
#include "platform/store/scan.h"

namespace store = platform::store;

void CCat::LoadSettings() {
    if (m_nPlatform == kPlatformWin32s) {
        m_nTravelDistance = ReadSettingsInt("TravelDistance", 12);
        m_nUpdateFrequency = ReadSettingsInt("UpdateFrequency", 120);
        m_nExtraDelay = ReadSettingsInt("ExtraDelay", 10);
        m_bTracking = static_cast<BOOL>(ReadSettingsInt("Tracking", 0));
        const std::string text = ReadSettingsText("Color", "255,255,255", 20);
        UINT r = 0, g = 0, b = 0;
        if (store::ScanNumbers(text, "%u,%u,%u", {&r, &g, &b}) == 3) m_crColor = RGB(r, g, b);
        m_fFactor = FactorFromTenths(ReadSettingsInt("Factor", 10));
        return;
    }

    store::HKEY key = nullptr;
    if (!OpenSettingsKey(&key)) return;  // first run: the start values stay
    UINT n = 0;
    DWORD type = 0;
    if (QuerySettingsNumber(key, "TravelDistance", &n)) m_nTravelDistance = n;
    if (QuerySettingsNumber(key, "UpdateFrequency", &n)) m_nUpdateFrequency = n;
    if (QuerySettingsNumber(key, "ExtraDelay", &n)) m_nExtraDelay = n;
    if (QuerySettingsNumber(key, "Tracking", &n)) m_bTracking = static_cast<BOOL>(n);
    // Colour and size are taken only as numbers: a string there is ignored.
    if (QuerySettingsNumber(key, "Color", &n, &type) && type == store::REG_DWORD) m_crColor = n;
    if (QuerySettingsNumber(key, "Factor", &n, &type) && type == store::REG_DWORD) {
        m_fFactor = FactorFromTenths(n);
    }
    store::RegCloseKey(key);
}

void CCat::SaveSettings() {
    const CSettingsSaveLock wholeSave;
    const UINT tenths = TenthsFromFactor(m_fFactor);
    if (m_nPlatform == kPlatformWin32s) {
        WriteSettingsNumber("TravelDistance", m_nTravelDistance);
        WriteSettingsNumber("UpdateFrequency", m_nUpdateFrequency);
        WriteSettingsNumber("ExtraDelay", m_nExtraDelay);
        WriteSettingsNumber("Tracking", static_cast<UINT>(m_bTracking));
        char text[40];
        std::snprintf(text, sizeof text, "%u,%u,%u", GetRValue(m_crColor), GetGValue(m_crColor),
                      GetBValue(m_crColor));
        WriteSettingsText("Color", text);
        WriteSettingsNumber("Factor", tenths);
        return;
    }

    store::HKEY key = nullptr;
    if (!CreateSettingsKey(&key)) return;
    SetSettingsNumber(key, "TravelDistance", m_nTravelDistance);
    SetSettingsNumber(key, "UpdateFrequency", m_nUpdateFrequency);
    SetSettingsNumber(key, "ExtraDelay", m_nExtraDelay);
    SetSettingsNumber(key, "Tracking", static_cast<UINT>(m_bTracking));
    SetSettingsNumber(key, "Color", m_crColor);
    SetSettingsNumber(key, "Factor", tenths);
    store::RegCloseKey(key);
}
