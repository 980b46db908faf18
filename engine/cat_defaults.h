// The cat's parameters before anything is stored: what the cat starts with,
// what the initialisation file gives for a missing entry, what "Set default"
// puts back and the tick rate desktop mode uses while there is no cat.
#pragma once

#include "platform/base/wintypes.h"

struct CatDefaults {
    UINT travelDistance = 12;
    UINT updateFrequency = 120;
    UINT extraDelay = 10;
    BOOL tracking = FALSE;
    COLORREF color = 0x00800000;
    // The size in its stored form; the factor is this many tenths.
    UINT sizeTenths = 10;
};

inline constexpr CatDefaults kCatDefaults{};
