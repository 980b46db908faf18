// A stand-in for the application object, for the tests, benchmarks and
// tools that run a cat without the application: it holds the platform code,
// the colour map (the start values), the outline switch, the sprites' module
// and a desktop, and records the event sounds the cat asks for instead of
// playing them. Not part of the program.
#pragma once

#include <vector>

#include "engine/cat_host.h"
#include "engine/platform_code.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "platform/window/window.h"

class CFakeCatHost : public CCatHost {
public:
    // Each event gets its own choice, so a test sees which event was raised.
    static int SoundChoiceFor(CatEvent event) { return 100 + static_cast<int>(event); }

    int GetPlatform() const override { return m_nPlatform; }
    const gdi::COLORMAP* GetColorMap() const override { return m_colorMap.data(); }
    int GetColorMapCount() const override { return static_cast<int>(m_colorMap.size()); }
    BOOL GetOutlineCat() const override { return m_bOutlineCat; }
    int GetSoundChoice(CatEvent event) const override { return SoundChoiceFor(event); }
    void PlayEventSound(int choice) override {
        if (m_bRecordSounds) m_sounds.push_back(choice);
    }
    const platform::module::Module* GetModule() const override { return m_pModule; }
    platform::window::Desktop& GetDesktop() override { return m_desktop; }

    int m_nPlatform = kPlatformNewShell;
    BOOL m_bOutlineCat = FALSE;
    std::vector<gdi::COLORMAP> m_colorMap{{0x00C0C0C0, 0x00FFFFFF},
                                          {0x00808080, 0x00808080},
                                          {0x00FFFF00, 0x00FFFF00},
                                          {0x00008080, 0x00008080},
                                          {0x00000080, 0x00000080}};
    // The module the sprites come from: a test's synthetic art, or the
    // program's own (platform::module::GetModuleHandleA(nullptr)).
    const platform::module::Module* m_pModule = nullptr;
    // A benchmark's loop turns recording off, so its ticks allocate nothing.
    bool m_bRecordSounds = true;
    std::vector<int> m_sounds;
    platform::window::Desktop m_desktop;
};
