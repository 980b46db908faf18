/*
 * Turns a factor into whole tenths, testing the limits before the cast: 1.26 gives floor(13.1) =
 * 13.
 */
#include "engine/factor_tenths.h"

#include <cmath>

UINT TenthsFromFactor(float factor) {
    if (std::isnan(factor)) return 10;
    const double tenths = std::floor(static_cast<double>(factor) * 10.0 + 0.5);
    if (tenths <= 0.0) return 0;
    if (tenths >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<UINT>(tenths);
}
