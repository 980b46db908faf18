// The cat's own random numbers (the yawn thresholds): 0 to 32767, seeded once
// from the clock when the cat is made. Tests hand it their own draws.
#pragma once

#include <cstdint>
#include <functional>

class CCatRandom {
public:
    static constexpr int kRandMax = 32767;

    void Seed(std::uint32_t seed) { m_nSeed = seed; }
    int Rand();

    // Draws come from `draws` instead of the generator (values outside
    // 0..32767 are held to that range).
    void SetDrawsForTesting(std::function<int()> draws) { m_draws = std::move(draws); }

private:
    std::uint32_t m_nSeed = 1;
    std::function<int()> m_draws;
};
