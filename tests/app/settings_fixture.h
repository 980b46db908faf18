// The application object and the cat on a private settings folder, with the
// exact text the two stores hold.
#pragma once

#include <memory>
#include <string>

#include "app/purrl_app.h"
#include "engine/cat.h"
#include "tests/store/store_fixture.h"

namespace settingstest {

inline constexpr int kRegistry = 95;
inline constexpr int kFile = 32;

inline const std::string kRegHead =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brindlewood\\Whisk!]\n";
inline const std::string kIniHead = "[Purrl! Settings]\n";

class SettingsTest : public storetest::StoreTest {
protected:
    std::string RegText() const { return Read("user.reg"); }
    std::string IniText() const { return Read("purrl.ini"); }
    void WriteReg(const std::string& values) const { Write("user.reg", kRegHead + values); }
    void WriteIni(const std::string& entries) const { Write("purrl.ini", kIniHead + entries); }

    // A cat on the given store; its construction reads its parameters.
    std::unique_ptr<CCat> MakeCat(int platform) {
        m_host.m_nPlatform = platform;
        return std::make_unique<CCat>(m_host);
    }

    CPurrlApp m_host;  // the cat's host: colour map, platform code, module
};

}  // namespace settingstest
