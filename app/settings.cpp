// The application's stored settings: read once at start-up, written once at
// exit, in the registry key or (platform code 32) the initialisation file.
// Where the two stores keep their files, and how a write stays whole, is the
// store layer's.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/purrl_app.h"
#include "engine/cat.h"
#include "engine/stored_settings.h"
#include "platform/store/scan.h"

namespace store = platform::store;

namespace {

// Goes only into the registry store, as the value "Version"; LoadSettings does not read it back.
constexpr DWORD kVersion = 203;

// The registry names of the colour map, entry by entry, from then to.
constexpr const char* kColorValues[5][2] = {{"Color_00", "Color_01"},
                                            {"Color_10", "Color_11"},
                                            {"Color_20", "Color_21"},
                                            {"Color_30", "Color_31"},
                                            {"Color_40", "Color_41"}};
constexpr const char* kColorEntries[5] = {"Color_0", "Color_1", "Color_2", "Color_3", "Color_4"};

// Shared by the parser and the formatter so that both keep one field order: flags, show command,
// minimised position, maximised position, normal rectangle. The structure's length is not stored;
// InitInstance sets it before applying the placement.
constexpr char kWindowPosFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

// Straight into the placement's fields, as converted; a placement that does
// not give all ten numbers is marked unknown so start-up leaves the window
// where the window manager puts it.
void ParseWindowPos(std::string_view text, WINDOWPLACEMENT& wp) {
    const int n = store::ScanNumbers(
        text, kWindowPosFormat,
        {&wp.flags, &wp.showCmd, &wp.ptMinPosition.x, &wp.ptMinPosition.y, &wp.ptMaxPosition.x,
         &wp.ptMaxPosition.y, &wp.rcNormalPosition.left, &wp.rcNormalPosition.top,
         &wp.rcNormalPosition.right, &wp.rcNormalPosition.bottom});
    // This has to follow the scan, which writes flags itself: text such as "0,1,5" converts three
    // numbers and sets flags to 0, and only this line marks the placement unknown again.
    if (n < 10) wp.flags = kPlacementUnknown;
}

std::string FormatWindowPos(const WINDOWPLACEMENT& wp) {
    // The longest result fits: two unsigned numbers of 10 digits, eight signed ones of 11
    // characters, nine commas and the terminator make 118 bytes.
    char buf[200];
    std::snprintf(
        buf, sizeof buf, kWindowPosFormat, wp.flags, wp.showCmd,
        static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
        static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
        static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
        static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
    return buf;
}

}  // namespace

void CPurrlApp::LoadSettings() {
    // DeterminePlatform must have run first, since a platform code still at 0 selects the
    // registry. SaveSettings makes the same test, so a run reads and writes the same store.
    if (m_nPlatform == kPlatformWin32s) {
        m_bEnableSound = ReadSettingsInt("EnableSound", 1);
        m_nSoundClean = ReadSettingsInt("SoundClean", 0);
        m_nSoundShit = ReadSettingsInt("SoundShit", 0);
        // A missing entry gives 1 here and for SoundYawn, whereas the header starts these members
        // at 0 and 2, so the first-run choices depend on the store.
        m_nSoundSleepLong = ReadSettingsInt("SoundSleepLong", 1);
        m_nSoundWakeup = ReadSettingsInt("SoundWakeup", 1);
        m_nSoundYawn = ReadSettingsInt("SoundYawn", 1);
        // This store calls the value SoundTest and the registry calls it TestSound; each spelling
        // has to match the one SaveSettings writes there.
        m_bTestSound = ReadSettingsInt("SoundTest", 1);
        m_bBackgroundImage = ReadSettingsInt("BackgroundImage", 1);
        m_bOutlineCat = ReadSettingsInt("OutlineCat", 0);
        m_bKeepOnTop = ReadSettingsInt("KeepOnTop", 0);
        m_bChangeBackground = ReadSettingsInt("ChangeBackground", 0);
        // No fallback to the default picture here: an empty path shows none.
        m_strSoundUser = ReadSettingsText("SoundUser", "", 260);
        m_strBackgroundPicturePath = ReadSettingsText("BackgroundPicturePath", "", 260);
        ParseWindowPos(ReadSettingsText("WindowPos", "", 200), m_wpWindow);
        for (int k = 0; k < 5; ++k) {
            const std::string text = ReadSettingsText(kColorEntries[k], "", 200);
            // Scanned into a local array first, so that an entry with fewer than six numbers
            // leaves both colours as they were. With "192,192,192,255,255,255", from becomes
            // 0x00C0C0C0 and to becomes 0x00FFFFFF.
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
    if (!OpenSettingsKey(&key)) return;  // first run: every member keeps its start value
    QuerySettingsMember(key, "EnableSound", &m_bEnableSound);
    QuerySettingsMember(key, "SoundClean", &m_nSoundClean);
    QuerySettingsMember(key, "SoundShit", &m_nSoundShit);
    QuerySettingsMember(key, "SoundSleepLong", &m_nSoundSleepLong);
    QuerySettingsMember(key, "SoundWakeup", &m_nSoundWakeup);
    QuerySettingsMember(key, "SoundYawn", &m_nSoundYawn);
    QuerySettingsMember(key, "TestSound", &m_bTestSound);
    QuerySettingsMember(key, "BackgroundImage", &m_bBackgroundImage);
    QuerySettingsMember(key, "OutlineCat", &m_bOutlineCat);
    QuerySettingsMember(key, "KeepOnTop", &m_bKeepOnTop);
    QuerySettingsMember(key, "ChangeBackground", &m_bChangeBackground);
    for (int k = 0; k < 5; ++k) {
        QuerySettingsMember(key, kColorValues[k][0], &m_colorMap[k].from);
        QuerySettingsMember(key, kColorValues[k][1], &m_colorMap[k].to);
    }
    QuerySettingsText(key, "SoundUser", &m_strSoundUser);
    // An empty stored path is replaced by the default picture, unlike in the initialisation file,
    // so an empty path saved to the registry comes back as ./backgr.pur at the next start.
    if (QuerySettingsText(key, "BackgroundPicturePath", &m_strBackgroundPicturePath) &&
        m_strBackgroundPicturePath.empty()) {
        m_strBackgroundPicturePath = "./backgr.pur";
    }
    std::string windowPos;
    // When the value cannot be read, m_wpWindow is left alone; its start value already has flags
    // at kPlacementUnknown.
    if (QuerySettingsText(key, "WindowPos", &windowPos)) ParseWindowPos(windowPos, m_wpWindow);
    store::RegCloseKey(key);
}

void CPurrlApp::SaveSettings() {
    // The object needs a name: an unnamed temporary would end on this line, while this one lasts
    // until the function returns from either branch. Called from StoreSettingsAtExit, it nests
    // inside the lock held there.
    const CSettingsSaveLock wholeSave;
    if (m_nPlatform == kPlatformWin32s) {
        WriteSettingsNumber("EnableSound", m_bEnableSound);
        WriteSettingsNumber("SoundClean", m_nSoundClean);
        WriteSettingsNumber("SoundShit", m_nSoundShit);
        WriteSettingsNumber("SoundSleepLong", m_nSoundSleepLong);
        WriteSettingsNumber("SoundWakeup", m_nSoundWakeup);
        WriteSettingsNumber("SoundYawn", m_nSoundYawn);
        WriteSettingsNumber("SoundTest", m_bTestSound);
        WriteSettingsNumber("BackgroundImage", m_bBackgroundImage);
        WriteSettingsNumber("OutlineCat", m_bOutlineCat);
        WriteSettingsNumber("KeepOnTop", m_bKeepOnTop);
        WriteSettingsNumber("ChangeBackground", m_bChangeBackground);
        WriteSettingsText("SoundUser", m_strSoundUser);
        WriteSettingsText("BackgroundPicturePath", m_strBackgroundPicturePath);
        // A placement still marked unknown is written with flags 9999 and read back the same way,
        // so the mark survives a save and a load.
        WriteSettingsText("WindowPos", FormatWindowPos(m_wpWindow));
        for (int k = 0; k < 5; ++k) {
            const COLORREF from = m_colorMap[k].from;
            const COLORREF to = m_colorMap[k].to;
            // Each component is 0 to 255, so the text needs at most 18 digits, 10 separator
            // characters and the terminator, 29 bytes.
            char buf[200];
            std::snprintf(buf, sizeof buf, "%d, %d, %d, %d, %d, %d", GetRValue(from),
                          GetGValue(from), GetBValue(from), GetRValue(to), GetGValue(to),
                          GetBValue(to));
            WriteSettingsText(kColorEntries[k], buf);
        }
        return;
    }

    store::HKEY key = nullptr;
    if (!CreateSettingsKey(&key)) return;  // nothing is written; the store has logged why
    SetSettingsNumber(key, "EnableSound", static_cast<UINT>(m_bEnableSound));
    SetSettingsNumber(key, "SoundClean", static_cast<UINT>(m_nSoundClean));
    SetSettingsNumber(key, "SoundShit", static_cast<UINT>(m_nSoundShit));
    SetSettingsNumber(key, "SoundSleepLong", static_cast<UINT>(m_nSoundSleepLong));
    SetSettingsNumber(key, "SoundWakeup", static_cast<UINT>(m_nSoundWakeup));
    SetSettingsNumber(key, "SoundYawn", static_cast<UINT>(m_nSoundYawn));
    SetSettingsNumber(key, "TestSound", static_cast<UINT>(m_bTestSound));
    SetSettingsNumber(key, "BackgroundImage", static_cast<UINT>(m_bBackgroundImage));
    SetSettingsNumber(key, "OutlineCat", static_cast<UINT>(m_bOutlineCat));
    SetSettingsNumber(key, "KeepOnTop", static_cast<UINT>(m_bKeepOnTop));
    SetSettingsNumber(key, "ChangeBackground", static_cast<UINT>(m_bChangeBackground));
    for (int k = 0; k < 5; ++k) {
        SetSettingsNumber(key, kColorValues[k][0], m_colorMap[k].from);
        SetSettingsNumber(key, kColorValues[k][1], m_colorMap[k].to);
    }
    SetSettingsNumber(key, "Version", kVersion);
    SetSettingsText(key, "SoundUser", m_strSoundUser);
    SetSettingsText(key, "BackgroundPicturePath", m_strBackgroundPicturePath);
    SetSettingsText(key, "WindowPos", FormatWindowPos(m_wpWindow));
    store::RegCloseKey(key);
}

void CPurrlApp::StoreSettingsAtExit() {
    const CSettingsSaveLock wholeSave;
    // The cat goes first because its destructor stores its parameters, which must happen while
    // this lock is held and the application object it reads through CCatHost still exists.
    if (m_pCat) {
        delete m_pCat;  // frees the sprites and stores the cat's parameters
        // Code that tests m_pCat, such as DesktopTimerProc and the catch-up in SleepQuietTicks,
        // then finds null instead of a deleted cat, and a second call skips the delete.
        m_pCat = nullptr;
    }
    SaveSettings();
}
