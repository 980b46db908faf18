// What the Sound and Color dialogs ask of the application: the small
// interfaces it implements, apart from the dialogs themselves, so that the
// application includes these and not the dialog classes.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dialog/common_dialogs.h"

// What the Sound dialog asks of the application.
class CSoundHost {
public:
    // The sound settings of a first run, before anything is stored: the
    // application starts with these.
    struct StartValues {
        int clean, shit, sleepLong, wakeup, yawn;
        BOOL enableSound, testSound;
    };
    static constexpr StartValues kStartValues{0, 0, 0, 1, 2, TRUE, TRUE};

    virtual ~CSoundHost() = default;
    // Plays a sound choice (0 none, 1 to 3 built in, 4 the user's file as the
    // application holds it) the way a cat event does: nothing while the
    // sound switch is off or no sound output is available.
    virtual void PlayEventSound(int choice) = 0;
    // The sound switch: the run-time "sound enabled" that PlayEventSound
    // obeys.
    virtual BOOL GetSoundSwitch() const = 0;
    virtual void SetSoundSwitch(BOOL bOn) = 0;
};

// What the Color dialog asks of the application.
class CColorHost {
public:
    static constexpr int kColorMapCount = 5;
    // The custom colours of a fresh run: the bright and the dark colours of
    // the classic sixteen.
    static constexpr platform::window::CustomColors kStartCustomColors = {
        RGB(255, 0, 255), RGB(0, 0, 255), RGB(0, 255, 255),   RGB(0, 255, 0),
        RGB(255, 255, 0), RGB(255, 0, 0), RGB(192, 192, 192), RGB(255, 255, 255),
        RGB(128, 0, 128), RGB(0, 0, 128), RGB(0, 128, 128),   RGB(0, 128, 0),
        RGB(128, 128, 0), RGB(128, 0, 0), RGB(128, 128, 128), RGB(0, 0, 0)};

    virtual ~CColorHost() = default;
    // The outlined-cat setting, read afresh whenever the dialog acts on it.
    virtual BOOL GetOutlineCat() const = 0;
    // The application's colour map, kColorMapCount entries, changed in place.
    virtual gdi::COLORMAP* GetColorMapEntries() = 0;
    // The colour chooser's custom colours: one table for the whole run of
    // the program, starting as kStartCustomColors.
    virtual platform::window::CustomColors& GetCustomColors() = 0;
};
