// The cat's six stored parameters: read as the last step of its construction,
// written at its destruction, in the registry key or (platform code 32) the
// initialisation file, chosen by the cat's own copy of the platform code.
// Absurd stored values are kept as they are: the tick and the timers cope.
#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/cat.h"
#include "engine/factor_tenths.h"
#include "engine/stored_settings.h"
#include "platform/store/scan.h"

namespace store = platform::store;

namespace {

// The plain stored numbers, one row each: the name (the same in both
// stores), the member, and the default the initialisation file gives for a
// missing entry. Colour and size have stored forms of their own.
template <typename Row>
void ForEachStoredNumber(CCat& cat, Row row) {
    row("TravelDistance", cat.m_nTravelDistance, kCatDefaults.travelDistance);
    row("UpdateFrequency", cat.m_nUpdateFrequency, kCatDefaults.updateFrequency);
    row("ExtraDelay", cat.m_nExtraDelay, kCatDefaults.extraDelay);
    row("Tracking", cat.m_bTracking, kCatDefaults.tracking);
}

}  // namespace

void CCat::LoadSettings() {
    if (m_nPlatform == kPlatformWin32s) {
        ForEachStoredNumber(*this, [](const char* name, auto& member, auto fileDefault) {
            member = static_cast<std::remove_reference_t<decltype(member)>>(
                ReadSettingsInt(name, static_cast<int>(fileDefault)));
        });
        const std::string text = ReadSettingsText("Color", "255,255,255", 20);
        UINT r = 0, g = 0, b = 0;
        if (store::ScanNumbers(text, "%u,%u,%u", {&r, &g, &b}) == 3) m_crColor = RGB(r, g, b);
        m_fFactor =
            FactorFromTenths(ReadSettingsInt("Factor", static_cast<int>(kCatDefaults.sizeTenths)));
        return;
    }

    store::HKEY key = nullptr;
    if (!OpenSettingsKey(&key)) return;  // first run: the start values stay
    ForEachStoredNumber(*this, [key](const char* name, auto& member, auto) {
        QuerySettingsMember(key, name, &member);
    });
    // Colour and size are taken only as numbers: a string there is ignored.
    UINT n = 0;
    DWORD type = 0;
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
        ForEachStoredNumber(*this, [](const char* name, auto& member, auto) {
            WriteSettingsNumber(name, static_cast<UINT>(member));
        });
        char text[40];
        std::snprintf(text, sizeof text, "%u,%u,%u", GetRValue(m_crColor), GetGValue(m_crColor),
                      GetBValue(m_crColor));
        WriteSettingsText("Color", text);
        WriteSettingsNumber("Factor", tenths);
        return;
    }

    store::HKEY key = nullptr;
    if (!CreateSettingsKey(&key)) return;
    ForEachStoredNumber(*this, [key](const char* name, auto& member, auto) {
        SetSettingsNumber(key, name, static_cast<UINT>(member));
    });
    SetSettingsNumber(key, "Color", m_crColor);
    SetSettingsNumber(key, "Factor", tenths);
    store::RegCloseKey(key);
}
