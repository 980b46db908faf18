// The application's stored settings: read once at start-up, written once at
// exit, in the registry key or (platform code 32) the initialisation file.
// Where the two stores keep their files, and how a write stays whole, is the
// store layer's.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/purrl_app.h"
#include "platform/store/profile.h"
#include "platform/store/registry.h"
#include "platform/store/scan.h"
#include "platform/store/store_file.h"

namespace store = platform::store;

namespace {

constexpr char kKey[] = "Software\\Brindlewood\\Whisk!";
constexpr char kIniFile[] = "purrl.ini";
constexpr char kSection[] = "Purrl! Settings";
constexpr DWORD kVersion = 203;
constexpr int kPlatformWin32s = 32;

// The registry names of the colour map, entry by entry, from then to.
constexpr const char* kColorValues[5][2] = {{"Color_00", "Color_01"},
                                            {"Color_10", "Color_11"},
                                            {"Color_20", "Color_21"},
                                            {"Color_30", "Color_31"},
                                            {"Color_40", "Color_41"}};
constexpr const char* kColorEntries[5] = {"Color_0", "Color_1", "Color_2", "Color_3", "Color_4"};

constexpr char kWindowPosFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

// One value queried into the 255-byte buffer; false when it is missing or
// longer than the buffer.
struct Queried {
    BYTE data[255];
    DWORD length = sizeof data;
    DWORD type = 0;

    bool Query(store::HKEY key, const char* name) {
        length = sizeof data;
        return store::RegQueryValueExA(key, name, nullptr, &type, data, &length) ==
               store::ERROR_SUCCESS;
    }
    // The data as a string: up to its first zero byte.
    std::string Text() const {
        const char* p = reinterpret_cast<const char*>(data);
        return std::string(p, strnlen(p, length));
    }
};

// The value's first four bytes as a number, whatever its type. Shorter data
// holds no number and counts as absent.
template <typename T>
void QueryNumber(store::HKEY key, const char* name, T* member) {
    static_assert(sizeof(T) == 4);
    Queried q;
    if (!q.Query(key, name) || q.length < 4) return;
    const UINT n =
        q.data[0] | (q.data[1] << 8) | (q.data[2] << 16) | (static_cast<UINT>(q.data[3]) << 24);
    *member = static_cast<T>(n);
}

void SetNumber(store::HKEY key, const char* name, UINT n) {
    const BYTE data[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8),
                          static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
    store::RegSetValueExA(key, name, 0, store::REG_DWORD, data, sizeof data);
}

void SetString(store::HKEY key, const char* name, const std::string& s) {
    store::RegSetValueExA(key, name, 0, store::REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                          static_cast<DWORD>(s.size() + 1));
}

// Straight into the placement's fields, as converted; a placement that does
// not give all ten numbers is marked unknown so start-up leaves the window
// where the window manager puts it.
void ParseWindowPos(std::string_view text, WINDOWPLACEMENT& wp) {
    const int n = store::ScanNumbers(
        text, kWindowPosFormat,
        {&wp.flags, &wp.showCmd, &wp.ptMinPosition.x, &wp.ptMinPosition.y, &wp.ptMaxPosition.x,
         &wp.ptMaxPosition.y, &wp.rcNormalPosition.left, &wp.rcNormalPosition.top,
         &wp.rcNormalPosition.right, &wp.rcNormalPosition.bottom});
    if (n < 10) wp.flags = kPlacementUnknown;
}

std::string FormatWindowPos(const WINDOWPLACEMENT& wp) {
    char buf[200];
    std::snprintf(
        buf, sizeof buf, kWindowPosFormat, wp.flags, wp.showCmd,
        static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
        static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
        static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
        static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
    return buf;
}

int ProfileInt(const char* key, int defaultValue) {
    return static_cast<int>(store::GetPrivateProfileIntA(kSection, key, defaultValue, kIniFile));
}

std::string ProfileString(const char* key, DWORD size) {
    char buf[260];
    store::GetPrivateProfileStringA(kSection, key, "", buf, size, kIniFile);
    return buf;
}

void WriteProfileNumber(const char* key, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(n));
    store::WritePrivateProfileStringA(kSection, key, buf, kIniFile);
}

}  // namespace

void CPurrlApp::LoadSettings() {
    if (m_nPlatform == kPlatformWin32s) {
        m_bEnableSound = ProfileInt("EnableSound", 1);
        m_nSoundClean = ProfileInt("SoundClean", 0);
        m_nSoundShit = ProfileInt("SoundShit", 0);
        m_nSoundSleepLong = ProfileInt("SoundSleepLong", 1);
        m_nSoundWakeup = ProfileInt("SoundWakeup", 1);
        m_nSoundYawn = ProfileInt("SoundYawn", 1);
        m_bTestSound = ProfileInt("SoundTest", 1);
        m_bBackgroundImage = ProfileInt("BackgroundImage", 1);
        m_bOutlineCat = ProfileInt("OutlineCat", 0);
        m_bKeepOnTop = ProfileInt("KeepOnTop", 0);
        m_bChangeBackground = ProfileInt("ChangeBackground", 0);
        // No fallback to the default picture here: an empty path shows none.
        m_strSoundUser = ProfileString("SoundUser", 260);
        m_strBackgroundPicturePath = ProfileString("BackgroundPicturePath", 260);
        ParseWindowPos(ProfileString("WindowPos", 200), m_wpWindow);
        for (int k = 0; k < 5; ++k) {
            const std::string text = ProfileString(kColorEntries[k], 200);
            int rgb[6];
            if (store::ScanNumbers(text, "%d,%d,%d,%d,%d,%d",
                                   {&rgb[0], &rgb[1], &rgb[2], &rgb[3], &rgb[4], &rgb[5]}) == 6) {
                // RGB keeps the low 8 bits of each number.
                m_colorMap[k].from = RGB(rgb[0], rgb[1], rgb[2]);
                m_colorMap[k].to = RGB(rgb[3], rgb[4], rgb[5]);
            }
        }
        return;
    }

    store::HKEY key = nullptr;
    if (store::RegOpenKeyExA(store::HKEY_CURRENT_USER, kKey, 0, store::KEY_ALL_ACCESS, &key) !=
        store::ERROR_SUCCESS) {
        return;  // first run: every member keeps its start value
    }
    QueryNumber(key, "EnableSound", &m_bEnableSound);
    QueryNumber(key, "SoundClean", &m_nSoundClean);
    QueryNumber(key, "SoundShit", &m_nSoundShit);
    QueryNumber(key, "SoundSleepLong", &m_nSoundSleepLong);
    QueryNumber(key, "SoundWakeup", &m_nSoundWakeup);
    QueryNumber(key, "SoundYawn", &m_nSoundYawn);
    QueryNumber(key, "TestSound", &m_bTestSound);
    QueryNumber(key, "BackgroundImage", &m_bBackgroundImage);
    QueryNumber(key, "OutlineCat", &m_bOutlineCat);
    QueryNumber(key, "KeepOnTop", &m_bKeepOnTop);
    QueryNumber(key, "ChangeBackground", &m_bChangeBackground);
    for (int k = 0; k < 5; ++k) {
        QueryNumber(key, kColorValues[k][0], &m_colorMap[k].from);
        QueryNumber(key, kColorValues[k][1], &m_colorMap[k].to);
    }
    Queried q;
    if (q.Query(key, "SoundUser")) m_strSoundUser = q.Text();
    if (q.Query(key, "BackgroundPicturePath")) {
        m_strBackgroundPicturePath = q.Text();
        if (m_strBackgroundPicturePath.empty()) m_strBackgroundPicturePath = "./backgr.pur";
    }
    if (q.Query(key, "WindowPos")) ParseWindowPos(q.Text(), m_wpWindow);
    store::RegCloseKey(key);
}

void CPurrlApp::SaveSettings() {
    // Both stores' files share the settings folder: holding its lock across
    // the whole save keeps a second copy saving at the same moment from
    // blending its values into ours.
    const store::StoreFolderLock wholeSave(store::RegistryFilePath());
    if (m_nPlatform == kPlatformWin32s) {
        WriteProfileNumber("EnableSound", m_bEnableSound);
        WriteProfileNumber("SoundClean", m_nSoundClean);
        WriteProfileNumber("SoundShit", m_nSoundShit);
        WriteProfileNumber("SoundSleepLong", m_nSoundSleepLong);
        WriteProfileNumber("SoundWakeup", m_nSoundWakeup);
        WriteProfileNumber("SoundYawn", m_nSoundYawn);
        WriteProfileNumber("SoundTest", m_bTestSound);
        WriteProfileNumber("BackgroundImage", m_bBackgroundImage);
        WriteProfileNumber("OutlineCat", m_bOutlineCat);
        WriteProfileNumber("KeepOnTop", m_bKeepOnTop);
        WriteProfileNumber("ChangeBackground", m_bChangeBackground);
        store::WritePrivateProfileStringA(kSection, "SoundUser", m_strSoundUser.c_str(), kIniFile);
        store::WritePrivateProfileStringA(kSection, "BackgroundPicturePath",
                                          m_strBackgroundPicturePath.c_str(), kIniFile);
        store::WritePrivateProfileStringA(kSection, "WindowPos",
                                          FormatWindowPos(m_wpWindow).c_str(), kIniFile);
        for (int k = 0; k < 5; ++k) {
            const COLORREF from = m_colorMap[k].from;
            const COLORREF to = m_colorMap[k].to;
            char buf[200];
            std::snprintf(buf, sizeof buf, "%d, %d, %d, %d, %d, %d", GetRValue(from),
                          GetGValue(from), GetBValue(from), GetRValue(to), GetGValue(to),
                          GetBValue(to));
            store::WritePrivateProfileStringA(kSection, kColorEntries[k], buf, kIniFile);
        }
        return;
    }

    store::HKEY key = nullptr;
    if (store::RegCreateKeyExA(store::HKEY_CURRENT_USER, kKey, 0, "", 0, store::KEY_ALL_ACCESS,
                               nullptr, &key, nullptr) != store::ERROR_SUCCESS) {
        return;  // nothing is written; the store has logged why
    }
    SetNumber(key, "EnableSound", static_cast<UINT>(m_bEnableSound));
    SetNumber(key, "SoundClean", static_cast<UINT>(m_nSoundClean));
    SetNumber(key, "SoundShit", static_cast<UINT>(m_nSoundShit));
    SetNumber(key, "SoundSleepLong", static_cast<UINT>(m_nSoundSleepLong));
    SetNumber(key, "SoundWakeup", static_cast<UINT>(m_nSoundWakeup));
    SetNumber(key, "SoundYawn", static_cast<UINT>(m_nSoundYawn));
    SetNumber(key, "TestSound", static_cast<UINT>(m_bTestSound));
    SetNumber(key, "BackgroundImage", static_cast<UINT>(m_bBackgroundImage));
    SetNumber(key, "OutlineCat", static_cast<UINT>(m_bOutlineCat));
    SetNumber(key, "KeepOnTop", static_cast<UINT>(m_bKeepOnTop));
    SetNumber(key, "ChangeBackground", static_cast<UINT>(m_bChangeBackground));
    for (int k = 0; k < 5; ++k) {
        SetNumber(key, kColorValues[k][0], m_colorMap[k].from);
        SetNumber(key, kColorValues[k][1], m_colorMap[k].to);
    }
    SetNumber(key, "Version", kVersion);
    SetString(key, "SoundUser", m_strSoundUser);
    SetString(key, "BackgroundPicturePath", m_strBackgroundPicturePath);
    SetString(key, "WindowPos", FormatWindowPos(m_wpWindow));
    store::RegCloseKey(key);
}
