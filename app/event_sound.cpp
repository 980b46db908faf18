// The sound events: a sound choice becomes one asynchronous miaow, or nothing.
#include <array>

#include "app/purrl_app.h"

namespace {

using platform::sound::SND_ASYNC;
using platform::sound::SND_FILENAME;
using platform::sound::SND_NODEFAULT;
using platform::sound::SND_RESOURCE;

// The built-in sounds of choices 1 to 3.
constexpr std::array<const char*, 3> kBuiltInSounds = {"SND_1", "SND_2", "SND_3"};
constexpr int kChoiceUserFile = 4;

}  // namespace

void CPurrlApp::PlayEventSound(int choice) {
    // No sound output at start-up, or the user turned sound off.
    if (!m_bSoundAvailable || !m_bEnableSound) return;
    if (m_pSound == nullptr) return;
    // A sound that cannot be played stays silent; the output logs why.
    if (choice >= 1 && choice <= static_cast<int>(kBuiltInSounds.size())) {
        m_pSound->PlaySoundA(kBuiltInSounds[choice - 1], GetModule(),
                             SND_RESOURCE | SND_NODEFAULT | SND_ASYNC);
    } else if (choice == kChoiceUserFile) {
        m_pSound->PlaySoundA(m_strSoundUser.c_str(), GetModule(),
                             SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
    }
}
