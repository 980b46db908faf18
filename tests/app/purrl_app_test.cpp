// The application object: its start values, the platform code from the
// version query, the sound choice of each cat event, and its module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/purrl_app.h"
#include "platform/base/log.h"
#include "platform/base/version.h"

using platform::version::OSVERSIONINFOA;

namespace {

TEST(PurrlApp, StartValues) {
    const CPurrlApp app;
    EXPECT_EQ(app.m_nDesktopTimer, 0u);
    EXPECT_EQ(app.m_strSoundUser, "");
    EXPECT_EQ(app.m_bTestSound, TRUE);
    EXPECT_EQ(app.m_bChangeBackground, FALSE);
    EXPECT_EQ(app.m_pCat, nullptr);
    EXPECT_EQ(app.m_nPlatform, 0);
    EXPECT_EQ(app.m_nSoundClean, 0);
    EXPECT_EQ(app.m_nSoundShit, 0);
    EXPECT_EQ(app.m_nSoundSleepLong, 0);
    EXPECT_EQ(app.m_nSoundWakeup, 1);
    EXPECT_EQ(app.m_nSoundYawn, 2);
    EXPECT_EQ(app.m_bEnableSound, TRUE);
    EXPECT_EQ(app.m_bBackgroundImage, TRUE);
    EXPECT_EQ(app.m_bOutlineCat, FALSE);
    EXPECT_EQ(app.m_bKeepOnTop, FALSE);
    EXPECT_EQ(app.m_strBackgroundPicturePath, "./backgr.pur");
    // 44 bytes is the Win32 size of WINDOWPLACEMENT: three 4-byte numbers, two 8-byte points and a
    // 16-byte rectangle.
    EXPECT_EQ(app.m_wpWindow.length, 44u);
    EXPECT_EQ(app.m_wpWindow.flags, 9999u);
    EXPECT_EQ(app.m_wpWindow.showCmd, 0u);
    EXPECT_EQ(app.m_wpWindow.rcNormalPosition, RECT{});
    EXPECT_EQ(app.m_wpWindow.ptMinPosition, POINT{});
    // A COLORREF holds blue, green and red from high byte to low, so 0x00FFFF00 is cyan and
    // 0x00000080 dark red. Entry 0 alone starts with a replacement that differs from its source:
    // light grey becomes white.
    const std::array<gdi::COLORMAP, 5> map{{{0x00C0C0C0, 0x00FFFFFF},
                                            {0x00808080, 0x00808080},
                                            {0x00FFFF00, 0x00FFFF00},
                                            {0x00008080, 0x00008080},
                                            {0x00000080, 0x00000080}}};
    EXPECT_EQ(app.m_colorMap, map);
    EXPECT_EQ(app.m_nColorMapCount, 5);
    // Compared by address: GetColorMap hands out the application's own array and not a copy, so a
    // later change to m_colorMap shows through the pointer.
    EXPECT_EQ(app.GetColorMap(), app.m_colorMap.data());
    EXPECT_EQ(app.GetColorMapCount(), 5);
}

// What a faked version query answers, with the platform code DeterminePlatform must derive from
// it.
struct Version {
    DWORD platformId;
    DWORD major;
    DWORD minor;
    int code;
};

class PlatformCode : public ::testing::TestWithParam<Version> {};

TEST_P(PlatformCode, FromTheVersionQuery) {
    const Version v = GetParam();
    CPurrlApp app;
    DWORD askedSize = 0;
    // The fake notes the size field before filling in its answer, because the caller has to set
    // that field ahead of the call. 148 is five 4-byte numbers plus a 128-byte text.
    app.m_pfnGetVersionEx = [&](OSVERSIONINFOA* info) {
        askedSize = info->dwOSVersionInfoSize;
        info->dwPlatformId = v.platformId;
        info->dwMajorVersion = v.major;
        info->dwMinorVersion = v.minor;
        return TRUE;
    };
    int boxes = 0;
    app.m_pfnMessageBox = [&](const char*, UINT) { return ++boxes; };
    app.DeterminePlatform();
    EXPECT_EQ(askedSize, 148u);
    EXPECT_EQ(app.m_nPlatform, v.code);
    EXPECT_EQ(app.GetPlatform(), v.code);
    EXPECT_EQ(boxes, 0);
}

// Family 1 gives 95 at both minor versions, and family 0 gives 32. In family 2 the major version
// decides: 3.51 and 3.10 give 1, while 4.0 and 6.1 give 95. Families 3 and 0xFFFFFFFF give 0 even
// with major versions 4 and 9.
INSTANTIATE_TEST_SUITE_P(Systems, PlatformCode,
                         ::testing::Values(Version{1, 4, 0, 95},   // Windows 95 family
                                           Version{1, 4, 10, 95},  // its later releases
                                           Version{2, 4, 0, 95},   // NT 4.0
                                           Version{2, 6, 1, 95},   // later NT, and Linux
                                           Version{2, 3, 51, 1},   // NT 3.51
                                           Version{2, 3, 10, 1}, Version{0, 3, 11, 32},  // Win32s
                                           Version{3, 4, 0, 0},  // unknown families
                                           Version{0xFFFFFFFF, 9, 0, 0}));

// The fake leaves the structure untouched and returns FALSE, so the code stays at its start value
// 0 and the message goes out once.
TEST(PlatformCode, FailingQueryShowsTheErrorAndLeavesZero) {
    CPurrlApp app;
    app.m_pfnGetVersionEx = [](OSVERSIONINFOA*) { return FALSE; };
    std::vector<std::pair<std::string, UINT>> boxes;
    app.m_pfnMessageBox = [&](const char* text, UINT type) {
        boxes.emplace_back(text, type);
        return 1;
    };
    app.DeterminePlatform();
    EXPECT_EQ(app.m_nPlatform, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "GetVersionEx() error");
    EXPECT_EQ(boxes[0].second, CPurrlApp::MB_OK);
}

std::vector<std::string> g_logged;

TEST(PlatformCode, WithoutAMessageBoxTheFailureIsLogged) {
    purrl::log::ResetForTesting();
    purrl::log::SetSink([](std::string_view line) { g_logged.emplace_back(line); });
    CPurrlApp app;
    app.m_pfnGetVersionEx = [](OSVERSIONINFOA*) { return FALSE; };
    app.DeterminePlatform();
    // The sink comes off before the checks, since a failing ASSERT leaves the test at once and
    // would keep it installed for later tests.
    purrl::log::SetSink(nullptr);
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_NE(g_logged[0].find("GetVersionEx() error"), std::string::npos);
    EXPECT_EQ(app.m_nPlatform, 0);
}

TEST(PlatformCode, LinuxReportsTheNtFamilyWithItsKernel) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(platform::version::GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, platform::version::VER_PLATFORM_WIN32_NT);
    // Major version 4 or more is what turns family 2 into code 95 at the end of this test; 3 would
    // give 1.
    EXPECT_GE(info.dwMajorVersion, 4u);

    // A size field of 100 does not match the structure's 148 bytes, and the query refuses it.
    OSVERSIONINFOA wrongSize{};
    wrongSize.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(platform::version::GetVersionExA(&wrongSize));

    CPurrlApp app;  // the real query
    app.DeterminePlatform();
    EXPECT_EQ(app.m_nPlatform, 95);
}

TEST(PlatformCode, KernelReleaseStrings) {
    struct Case {
        const char* release;
        bool ok;
        DWORD major, minor, build;
    };
    // A part that is absent counts as 0, text after the numbers is ignored, and a number too large
    // for a DWORD becomes 0xFFFFFFFF without spoiling the part after it.
    for (const Case c : {Case{"6.1.0-18-amd64", true, 6, 1, 0}, Case{"3.10", true, 3, 10, 0},
                         Case{"5", true, 5, 0, 0}, Case{"4.19.0+", true, 4, 19, 0},
                         Case{"99999999999999999999.1", true, 0xFFFFFFFF, 1, 0},
                         Case{"", false, 0, 0, 0}, Case{"linux", false, 0, 0, 0}}) {
        // Starting at 7 shows that all three outputs are written, even when parsing fails: they
        // then read 0.
        DWORD major = 7, minor = 7, build = 7;
        EXPECT_EQ(platform::version::ParseKernelRelease(c.release, &major, &minor, &build), c.ok)
            << c.release;
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
        EXPECT_EQ(build, c.build) << c.release;
    }
}

TEST(PurrlApp, SoundChoiceOfEachEvent) {
    CPurrlApp app;
    // Five different numbers, so an event wired to another event's field cannot pass.
    app.m_nSoundWakeup = 11;
    app.m_nSoundClean = 12;
    app.m_nSoundYawn = 13;
    app.m_nSoundSleepLong = 14;
    app.m_nSoundShit = 15;
    EXPECT_EQ(app.GetSoundChoice(CatEvent::WakeUp), 11);
    EXPECT_EQ(app.GetSoundChoice(CatEvent::Cleaning), 12);
    EXPECT_EQ(app.GetSoundChoice(CatEvent::Yawning), 13);
    EXPECT_EQ(app.GetSoundChoice(CatEvent::SleepingLong), 14);
    EXPECT_EQ(app.GetSoundChoice(CatEvent::Droppings), 15);
}

TEST(PurrlApp, ModuleIsTheApplicationsUnlessOneIsSet) {
    CPurrlApp app;
    EXPECT_EQ(app.GetModule(), platform::module::GetModuleHandleA(nullptr));
    EXPECT_NE(app.GetModule(), nullptr);
    const platform::module::Module other;
    app.m_pModule = &other;
    EXPECT_EQ(app.GetModule(), &other);
}

}  // namespace
