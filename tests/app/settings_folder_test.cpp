// The settings folder as the desktop treats it: two copies of the program
// saving at the same moment, and a folder the user cannot write to.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/registry_text.h"
#include "settings_fixture.h"
#include "tests/files/unprivileged.h"

using namespace settingstest;

namespace {

class SettingsFolderTest : public SettingsTest {};

// Every number a copy stores carries its mark, so the file tells whose
// value each one is.
void SaveAsCopy(int platform, int mark) {
    CPurrlApp app;
    app.m_nPlatform = platform;
    app.m_bEnableSound = app.m_nSoundClean = app.m_nSoundShit = app.m_nSoundSleepLong =
        app.m_nSoundWakeup = app.m_nSoundYawn = app.m_bTestSound = app.m_bBackgroundImage =
            app.m_bOutlineCat = app.m_bKeepOnTop = app.m_bChangeBackground = mark;
    for (auto& entry : app.m_colorMap) entry = {RGB(mark, 0, 0), RGB(mark, 0, 0)};
    app.m_strSoundUser = app.m_strBackgroundPicturePath = std::to_string(mark);
    app.SaveSettings();
}

// Both copies start their save at the same instant: they wait for the
// parent to close the pipe they read from.
void ExpectWholeSaves(int platform) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> copies;
    for (int mark = 1; mark <= 2; ++mark) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            char c;
            (void)!read(start[0], &c, 1);
            SaveAsCopy(platform, mark);
            _exit(0);
        }
        copies.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    CPurrlApp loaded;
    loaded.m_nPlatform = platform;
    loaded.LoadSettings();
    const int mark = loaded.m_nSoundClean;
    ASSERT_TRUE(mark == 1 || mark == 2) << mark;
    const int numbers[] = {loaded.m_bEnableSound,     loaded.m_nSoundShit,
                           loaded.m_nSoundSleepLong,  loaded.m_nSoundWakeup,
                           loaded.m_nSoundYawn,       loaded.m_bTestSound,
                           loaded.m_bBackgroundImage, loaded.m_bOutlineCat,
                           loaded.m_bKeepOnTop,       loaded.m_bChangeBackground};
    for (const int n : numbers) EXPECT_EQ(n, mark);
    for (const auto& entry : loaded.m_colorMap) EXPECT_EQ(entry.to, RGB(mark, 0, 0));
    EXPECT_EQ(loaded.m_strSoundUser, std::to_string(mark));
    EXPECT_EQ(loaded.m_strBackgroundPicturePath, std::to_string(mark));
}

TEST_F(SettingsFolderTest, TwoCopiesSavingAtOnceNeverBlend) {
    for (const int platform : {kRegistry, kFile}) {
        for (int trial = 0; trial < 10 && !HasFailure(); ++trial) {
            SCOPED_TRACE(testing::Message() << "platform " << platform << " trial " << trial);
            ExpectWholeSaves(platform);
        }
    }
    EXPECT_TRUE(platform::store::ParseRegistryText(RegText()).canonical);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"purrl.ini", "user.reg"}))
        << "no temporary file is left behind";
}

// A folder made read-only by the user: the save fails quietly (one line in
// the log), leaves the stored settings as they were and no stray file.
TEST_F(SettingsFolderTest, AReadOnlyFolderKeepsTheStoredSettings) {
    testuser::AsUnprivilegedUser({Folder().parent_path().string()}, [&] {
        for (const int platform : {kRegistry, kFile}) {
            SCOPED_TRACE(platform);
            CPurrlApp app;
            app.m_nPlatform = platform;
            app.m_nSoundClean = 3;
            app.SaveSettings();
            MakeCat(platform).reset();
            const std::string reg = RegText(), ini = IniText();

            ASSERT_EQ(chmod(Folder().c_str(), 0500), 0);
            app.m_nSoundClean = 4;
            app.SaveSettings();
            auto cat = MakeCat(platform);
            cat->m_nTravelDistance = 30;
            cat.reset();
            ASSERT_EQ(chmod(Folder().c_str(), 0700), 0);

            EXPECT_EQ(RegText(), reg);
            EXPECT_EQ(IniText(), ini);
            EXPECT_TRUE(Logged("could not write")) << "the reason is logged";
            CPurrlApp loaded;
            loaded.m_nPlatform = platform;
            loaded.LoadSettings();
            EXPECT_EQ(loaded.m_nSoundClean, 3);
            EXPECT_EQ(MakeCat(platform)->m_nTravelDistance, 12u);
        }
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"purrl.ini", "user.reg"}));
    });
}

}  // namespace
