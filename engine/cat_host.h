// What the cat takes from the application object: the platform code, the
// colour map, the outline switch, the five sound choices and the event sound,
// the module its sprites come from and the desktop it runs on. The application
// object implements it; tests give the cat a small fake.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "platform/window/window.h"

// The cat's events, each with a sound choice held by the application.
enum class CatEvent { WakeUp, Cleaning, Yawning, SleepingLong, Droppings };

class CCatHost {
public:
    virtual ~CCatHost() = default;

    virtual int GetPlatform() const = 0;
    virtual const gdi::COLORMAP* GetColorMap() const = 0;
    virtual int GetColorMapCount() const = 0;
    virtual BOOL GetOutlineCat() const = 0;
    // The application's current sound choice for the event.
    virtual int GetSoundChoice(CatEvent event) const = 0;
    virtual void PlayEventSound(int choice) = 0;

    // The module instance the sprites are loaded from.
    virtual const platform::module::Module* GetModule() const = 0;
    // Pointer, desktop window and the shell's window chain.
    virtual platform::window::Desktop& GetDesktop() = 0;
};
