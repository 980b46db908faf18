// The three miaows as a listener hears them: the mouth opens from a narrow
// "i" to a wide "a" and closes to "u", and each miaow has its own melody.
// Measured on the synthesiser's own samples, which the build embeds as they
// are (the generator test checks that).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "miaow.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWindow = 1024;

// Energy per DFT bin of a Hann-windowed stretch centred at the fraction f.
std::vector<double> Spectrum(const std::vector<std::uint8_t>& pcm, double f) {
    const int start = static_cast<int>(f * pcm.size()) - kWindow / 2;
    std::vector<double> power(kWindow / 2, 0.0);
    for (int k = 1; k < kWindow / 2; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < kWindow; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / kWindow);
            const double x = w * (pcm[start + i] - 128.0);
            re += x * std::cos(2 * kPi * k * i / kWindow);
            im -= x * std::sin(2 * kPi * k * i / kWindow);
        }
        power[k] = re * re + im * im;
    }
    return power;
}

// Share of the energy between lo and hi Hz.
double Share(const std::vector<double>& power, double lo, double hi) {
    double in = 0, all = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = k * static_cast<double>(art::kWaveRate) / kWindow;
        all += power[k];
        if (hz >= lo && hz < hi) in += power[k];
    }
    return in / all;
}

// Fundamental by autocorrelation, searched between 300 and 1200 Hz.
double Pitch(const std::vector<std::uint8_t>& pcm, double f) {
    const int start = static_cast<int>(f * pcm.size()) - kWindow / 2;
    int best = 0;
    double bestScore = -1e300;
    for (int lag = art::kWaveRate / 1200; lag <= static_cast<int>(art::kWaveRate / 300); ++lag) {
        double score = 0;
        for (int i = 0; i + lag < kWindow; ++i)
            score += (pcm[start + i] - 128.0) * (pcm[start + i + lag] - 128.0);
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return static_cast<double>(art::kWaveRate) / best;
}

struct VowelTimes {
    int miaow;
    double i, a, u;  // where each vowel sounds, as fractions of the miaow
};

TEST(Miaow, TheMouthOpensFromIThroughAAndClosesToU) {
    for (const VowelTimes& v : {VowelTimes{1, 0.2, 0.55, 0.88}, VowelTimes{2, 0.18, 0.55, 0.88},
                                VowelTimes{3, 0.18, 0.5, 0.8}}) {
        SCOPED_TRACE(v.miaow);
        const auto pcm = art::Synthesise(art::BuiltInMiaow(v.miaow));
        const auto i = Spectrum(pcm, v.i), a = Spectrum(pcm, v.a), u = Spectrum(pcm, v.u);
        // "i": the high second formant carries the sound.
        EXPECT_GT(Share(i, 2600, 4500), Share(a, 2600, 4500));
        EXPECT_GT(Share(i, 2600, 4500), Share(u, 2600, 4500));
        // "a": the wide-open first formant.
        EXPECT_GT(Share(a, 1000, 2200), Share(i, 1000, 2200));
        EXPECT_GT(Share(a, 1000, 2200), Share(u, 1000, 2200));
        // "u": everything sinks below the low second formant.
        EXPECT_GT(Share(u, 0, 1100), Share(a, 0, 1100));
    }
}

TEST(Miaow, EachHasItsOwnMelody) {
    const auto bright = art::Synthesise(art::BuiltInMiaow(1));
    const auto pleading = art::Synthesise(art::BuiltInMiaow(2));
    const auto asking = art::Synthesise(art::BuiltInMiaow(3));
    // The short one is the highest, the long one falls away at its end, and
    // the third asks: it ends well above its middle.
    EXPECT_GT(Pitch(bright, 0.45), Pitch(pleading, 0.45) * 1.15);
    EXPECT_LT(Pitch(pleading, 0.9), Pitch(pleading, 0.4) * 0.85);
    EXPECT_GT(Pitch(asking, 0.94), Pitch(asking, 0.6) * 1.3);
}

}  // namespace
