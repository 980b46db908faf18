// The exit save killed (SIGKILL) at random moments, a hundred times on each
// store: every file left behind holds one save's settings whole, never a
// mix of two, and what an interrupted save left is cleared at the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/store/registry_text.h"
#include "platform/store/scan.h"
#include "settings_fixture.h"

using namespace settingstest;
namespace store = platform::store;

namespace {

// Every stored number of the two owners becomes generation g (under 256, so
// that each colour keeps it in its red part).
void SetGeneration(CPurrlApp& app, CCat& cat, UINT g) {
    const auto n = static_cast<int>(g);
    cat.m_nTravelDistance = cat.m_nUpdateFrequency = cat.m_nExtraDelay = g;
    cat.m_bTracking = n;
    cat.m_crColor = RGB(g, 0, 0);
    cat.m_fFactor = static_cast<float>(g) * 0.1f;
    app.m_bEnableSound = app.m_bTestSound = app.m_bBackgroundImage = app.m_bOutlineCat = n;
    app.m_bKeepOnTop = app.m_bChangeBackground = n;
    app.m_nSoundClean = app.m_nSoundShit = app.m_nSoundSleepLong = n;
    app.m_nSoundWakeup = app.m_nSoundYawn = n;
    for (auto& entry : app.m_colorMap) entry.from = entry.to = RGB(g, 0, 0);
    app.m_strSoundUser = app.m_strBackgroundPicturePath = "g" + std::to_string(g);
    app.m_wpWindow = WINDOWPLACEMENT{44, g, g, {n, n}, {n, n}, {n, n, n, n}};
}

// The first number of a stored text ("g12", "12,12,...", "12, 0, 0, ...").
UINT FirstNumber(std::string_view text) {
    if (!text.empty() && text.front() == 'g') text.remove_prefix(1);
    UINT n = 0;
    return store::ScanNumbers(text, "%u", {&n}) == 1 ? n : 0xFFFFFFFFu;
}

// The generations the store file holds, with how many values it has.
std::set<UINT> Generations(const std::string& text, int platform, std::size_t* values) {
    std::set<UINT> found;
    *values = 0;
    if (platform == kRegistry) {
        store::ParsedRegistry parsed = store::ParseRegistryText(text);
        EXPECT_TRUE(parsed.keptLines.empty() && parsed.droppedLines.empty()) << text;
        const store::RegistryKey* key =
            parsed.contents.FindKey("HKEY_CURRENT_USER\\Software\\Brindlewood\\Whisk!");
        if (!key) return found;
        for (const auto& v : key->values) {
            if (v.name == "Version") continue;
            ++*values;
            if (v.type == store::REG_DWORD) {
                found.insert(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (v.data[3] << 24));
            } else {
                found.insert(
                    FirstNumber(std::string_view(reinterpret_cast<const char*>(v.data.data()))));
            }
        }
        return found;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find('\n', pos);
        const std::string_view line(text.data() + pos,
                                    (end == std::string::npos ? text.size() : end) - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '[') continue;
        EXPECT_NE(eq, std::string_view::npos) << "a torn line: " << line;
        if (eq == std::string_view::npos) continue;
        ++*values;
        found.insert(FirstNumber(line.substr(eq + 1)));
    }
    return found;
}

class ExitSaveKillTest : public SettingsTest, public ::testing::WithParamInterface<int> {
protected:
    // A copy of the program that starts (reading the store as start-up does)
    // and then saves as its exit does, over and over with a new generation
    // each time; it tells the test after its first save and runs until killed.
    pid_t StartSaver(UINT firstGeneration, int readyFd) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        CPurrlApp app;
        app.m_nPlatform = GetParam();
        app.LoadSettings();
        for (UINT g = firstGeneration;; g = g % 255 + 1) {
            app.m_pCat = new CCat(app);
            SetGeneration(app, *app.m_pCat, g);
            app.StoreSettingsAtExit();
            if (readyFd >= 0) {
                const char ready = 1;
                if (write(readyFd, &ready, 1) != 1) _exit(2);
                close(readyFd);
                readyFd = -1;
            }
        }
    }
    bool HasTemporaryFiles() const {
        for (const auto& name : FolderNames()) {
            if (name.find(".tmp-") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_P(ExitSaveKillTest, AKilledSaveLeavesTheOldSettingsOrTheNewWhole) {
    const int platform = GetParam();
    const std::string file = platform == kRegistry ? "user.reg" : "purrl.ini";
    std::mt19937 random(12345u + static_cast<unsigned>(platform));
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    int leftovers = 0;
    constexpr int kTrials = 100;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = StartSaver(static_cast<UINT>(trial * 37 % 255 + 1), ready[1]);
        ASSERT_GT(pid, 0);
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the saver died before its first save";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::size_t values = 0;
        const std::set<UINT> generations = Generations(Read(file), platform, &values);
        EXPECT_EQ(generations.size(), 1u) << "a mix of saves:\n" << Read(file);
        EXPECT_EQ(values, platform == kRegistry ? 30u : 25u) << Read(file);
        if (HasTemporaryFiles()) ++leftovers;
        if (HasFailure()) break;
    }
    // The next start clears what the interrupted saves left.
    const pid_t pid = fork();
    if (pid == 0) {
        CPurrlApp app;
        app.m_nPlatform = platform;
        app.LoadSettings();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(HasTemporaryFiles());
    std::printf("%d of %d kills left a temporary file beside %s\n", leftovers, kTrials,
                file.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothStores, ExitSaveKillTest, ::testing::Values(kRegistry, kFile));

}  // namespace
