#include "engine/cat_random.h"

#include <algorithm>

int CCatRandom::Rand() {
    if (m_draws) return std::clamp(m_draws(), 0, kRandMax);
    // A linear congruential generator with the usual 15-bit output.
    m_nSeed = m_nSeed * 214013u + 2531011u;
    return static_cast<int>((m_nSeed >> 16) & 0x7FFF);
}
