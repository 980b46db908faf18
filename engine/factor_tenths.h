// The cat's size factor in its stored form: a whole number of tenths. A
// factor is always set from tenths as n times the single-precision 0.1, and
// turned back by rounding to the nearest tenth, so n survives any number of
// round trips.
#pragma once

#include "platform/base/wintypes.h"

constexpr float FactorFromTenths(UINT tenths) {
    return static_cast<float>(tenths) * 0.1f;
}

// Rounded to the nearest tenth and held to what a stored number can say: a
// negative factor gives 0, a huge one 0xFFFFFFFF, and a factor that is not a
// number the normal size (10 tenths) rather than an undefined conversion.
UINT TenthsFromFactor(float factor);
