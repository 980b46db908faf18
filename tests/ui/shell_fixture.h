// What the runs of the program in these tests share, with the toolkit or
// without: a sound output that records, the program's own document template,
// and the store as an earlier run left it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/purrl_app.h"
#include "platform/sound/sound.h"
#include "platform/store/registry.h"
#include "platform/window/frame.h"
#include "platform/window/view.h"
#include "ui/main_frame.h"
#include "ui/purrl_view.h"

namespace shell_test {

class FakeSound : public platform::sound::SoundOutput {
public:
    BOOL result = TRUE;
    std::vector<std::string> played;
    BOOL PlaySoundA(const char* sound, const platform::module::Module*, DWORD) override {
        played.emplace_back(sound ? sound : "");
        return result;
    }
};

// The frame and the cat window, as the program hands them in.
inline CSingleDocTemplate ProgramTemplate() {
    CSingleDocTemplate t;
    t.createView = [](CPurrlApp& a) -> std::unique_ptr<platform::window::View> {
        return std::make_unique<CPurrlView>(a);
    };
    t.createFrame = [](CPurrlApp& a) -> std::unique_ptr<platform::window::FrameWnd> {
        return std::make_unique<CMainFrame>(a);
    };
    return t;
}

// Start-up as the program runs it, with `sound` as the sound output.
inline void StartProgram(std::unique_ptr<CPurrlApp>& app, FakeSound& sound, int nCmdShow) {
    app = std::make_unique<CPurrlApp>();
    app->m_pSound = &sound;
    app->m_nCmdShow = nCmdShow;
    ASSERT_TRUE(app->InitInstance(ProgramTemplate()));
    ASSERT_NE(app->m_pMainWnd, nullptr);
}

// A settings folder of the running test's own, made the program's.
inline std::filesystem::path PrivateConfig(const std::string& prefix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return dir;
}

// A value in the store before the program starts, as an earlier run or the
// user left it.
inline void Store(const char* name, const std::string& text) {
    platform::store::HKEY key = nullptr;
    ASSERT_EQ(platform::store::RegCreateKeyExA(
                  platform::store::HKEY_CURRENT_USER, "Software\\Brindlewood\\Whisk!", 0, nullptr,
                  0, platform::store::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              platform::store::ERROR_SUCCESS);
    ASSERT_EQ(platform::store::RegSetValueExA(key, name, 0, platform::store::REG_SZ,
                                              reinterpret_cast<const BYTE*>(text.c_str()),
                                              static_cast<DWORD>(text.size() + 1)),
              platform::store::ERROR_SUCCESS);
    platform::store::RegCloseKey(key);
}

// A text value as the store holds it now; empty when there is none.
inline std::string Stored(const char* name) {
    platform::store::HKEY key = nullptr;
    if (platform::store::RegOpenKeyExA(
            platform::store::HKEY_CURRENT_USER, "Software\\Brindlewood\\Whisk!", 0,
            platform::store::KEY_ALL_ACCESS, &key) != platform::store::ERROR_SUCCESS)
        return {};
    char text[255] = {};
    DWORD len = sizeof text, type = 0;
    const bool read =
        platform::store::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                                          &len) == platform::store::ERROR_SUCCESS;
    platform::store::RegCloseKey(key);
    return read ? std::string(text) : std::string();
}

}  // namespace shell_test
