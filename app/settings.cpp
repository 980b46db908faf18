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

// The plain stored numbers, one row each, in the order both stores write
// them. Each has two defaults: its start value, which a value missing from
// the registry leaves in place, and what a missing file entry gives.
struct StoredNumber {
    const char* registryName;
    const char* fileName;
    int CPurrlApp::*member;
    int start;
    int fileDefault;
};
constexpr CSoundHost::StartValues kSound = CSoundHost::kStartValues;
constexpr StoredNumber kNumbers[] = {
    {"EnableSound", "EnableSound", &CPurrlApp::m_bEnableSound, kSound.enableSound, 1},
    {"SoundClean", "SoundClean", &CPurrlApp::m_nSoundClean, kSound.clean, 0},
    {"SoundShit", "SoundShit", &CPurrlApp::m_nSoundShit, kSound.shit, 0},
    {"SoundSleepLong", "SoundSleepLong", &CPurrlApp::m_nSoundSleepLong, kSound.sleepLong, 1},
    {"SoundWakeup", "SoundWakeup", &CPurrlApp::m_nSoundWakeup, kSound.wakeup, 1},
    {"SoundYawn", "SoundYawn", &CPurrlApp::m_nSoundYawn, kSound.yawn, 1},
    {"TestSound", "SoundTest", &CPurrlApp::m_bTestSound, kSound.testSound, 1},
    {"BackgroundImage", "BackgroundImage", &CPurrlApp::m_bBackgroundImage, TRUE, 1},
    {"OutlineCat", "OutlineCat", &CPurrlApp::m_bOutlineCat, FALSE, 0},
    {"KeepOnTop", "KeepOnTop", &CPurrlApp::m_bKeepOnTop, FALSE, 0},
    {"ChangeBackground", "ChangeBackground", &CPurrlApp::m_bChangeBackground, FALSE, 0},
};

// The stored texts, the same name in both stores; a missing file entry reads
// as empty. The registry alone turns an empty picture path into the default
// picture: in the file an empty path shows none.
constexpr char kDefaultPicture[] = "./backgr.pur";
struct StoredText {
    const char* name;
    std::string CPurrlApp::*member;
    const char* start;
    const char* registryWhenEmpty;  // null: empty stays empty
};
constexpr StoredText kTexts[] = {
    {"SoundUser", &CPurrlApp::m_strSoundUser, "", nullptr},
    {"BackgroundPicturePath", &CPurrlApp::m_strBackgroundPicturePath, kDefaultPicture,
     kDefaultPicture},
};
constexpr DWORD kFileTextSize = 260;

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

void CPurrlApp::SetStartSettings() {
    for (const StoredNumber& row : kNumbers) this->*row.member = row.start;
    for (const StoredText& row : kTexts) this->*row.member = row.start;
}

void CPurrlApp::LoadSettings() {
    if (m_nPlatform == kPlatformWin32s) {
        for (const StoredNumber& row : kNumbers) {
            this->*row.member = static_cast<int>(ReadSettingsInt(row.fileName, row.fileDefault));
        }
        for (const StoredText& row : kTexts) {
            this->*row.member = ReadSettingsText(row.name, "", kFileTextSize);
        }
        ParseWindowPos(ReadSettingsText("WindowPos", "", 200), m_wpWindow);
        for (int k = 0; k < 5; ++k) {
            const std::string text = ReadSettingsText(kColorEntries[k], "", 200);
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
    for (const StoredNumber& row : kNumbers)
        QuerySettingsMember(key, row.registryName, &(this->*row.member));
    for (int k = 0; k < 5; ++k) {
        QuerySettingsMember(key, kColorValues[k][0], &m_colorMap[k].from);
        QuerySettingsMember(key, kColorValues[k][1], &m_colorMap[k].to);
    }
    for (const StoredText& row : kTexts) {
        std::string& text = this->*row.member;
        if (QuerySettingsText(key, row.name, &text) && text.empty() && row.registryWhenEmpty) {
            text = row.registryWhenEmpty;
        }
    }
    std::string windowPos;
    if (QuerySettingsText(key, "WindowPos", &windowPos)) ParseWindowPos(windowPos, m_wpWindow);
    store::RegCloseKey(key);
}

void CPurrlApp::SaveSettings() {
    const CSettingsSaveLock wholeSave;
    if (m_nPlatform == kPlatformWin32s) {
        for (const StoredNumber& row : kNumbers) {
            WriteSettingsNumber(row.fileName, static_cast<UINT>(this->*row.member));
        }
        for (const StoredText& row : kTexts) WriteSettingsText(row.name, this->*row.member);
        WriteSettingsText("WindowPos", FormatWindowPos(m_wpWindow));
        for (int k = 0; k < 5; ++k) {
            const COLORREF from = m_colorMap[k].from;
            const COLORREF to = m_colorMap[k].to;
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
    for (const StoredNumber& row : kNumbers) {
        SetSettingsNumber(key, row.registryName, static_cast<UINT>(this->*row.member));
    }
    for (int k = 0; k < 5; ++k) {
        SetSettingsNumber(key, kColorValues[k][0], m_colorMap[k].from);
        SetSettingsNumber(key, kColorValues[k][1], m_colorMap[k].to);
    }
    SetSettingsNumber(key, "Version", kVersion);
    for (const StoredText& row : kTexts) SetSettingsText(key, row.name, this->*row.member);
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
