#include "miaow.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooth (cosine) interpolation between the knots, flat beyond the ends.
double Contour(const std::vector<Knot>& k, double t) {
    if (t <= k.front().t) return k.front().v;
    for (std::size_t i = 1; i < k.size(); ++i) {
        if (t <= k[i].t) {
            const double u = (t - k[i - 1].t) / (k[i].t - k[i - 1].t);
            const double s = 0.5 - 0.5 * std::cos(kPi * u);
            return k[i - 1].v + (k[i].v - k[i - 1].v) * s;
        }
    }
    return k.back().v;
}

Vowel VowelAt(const std::vector<VowelKnot>& k, double t) {
    auto pick = [&](double Vowel::*f) {
        std::vector<Knot> c;
        for (const VowelKnot& v : k) c.push_back({v.t, v.vowel.*f});
        return Contour(c, t);
    };
    return {pick(&Vowel::f1), pick(&Vowel::f2), pick(&Vowel::f3)};
}

// Magnitude of a resonance at f, 1 at 0 Hz.
double Resonance(double f, double centre, double bandwidth) {
    const double a = centre * centre - f * f;
    const double b = bandwidth * f;
    return centre * centre / std::sqrt(a * a + b * b);
}

// A fixed-seed generator (xorshift32), the same on every host.
struct Noise {
    std::uint32_t s;
    double Next() {  // -1 .. 1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// Slowly wandering value in -1..1: noise through two one-pole smoothers.
struct Drift {
    Noise n;
    double a = 0, b = 0;
    double Next(double k) {
        a += k * (n.Next() - a);
        b += k * (a - b);
        return b * 4.0;
    }
};

}  // namespace

MiaowShape BuiltInMiaow(int n) {
    // Formants of a small mouth: higher than a person's.
    const Vowel m{380, 1900, 3300};
    const Vowel i{480, 3000, 4000};
    const Vowel a{1150, 2000, 3500};
    const Vowel u{520, 1250, 3100};
    switch (n) {
        case 1:  // short and bright: a quick rise and a clipped fall
            return {10347,
                    {{0.0, 640}, {0.25, 860}, {0.45, 910}, {0.8, 720}, {1.0, 600}},
                    {{0.0, m}, {0.1, i}, {0.4, a}, {0.7, a}, {1.0, u}},
                    {{0.0, 0.7}, {0.3, 1.0}, {0.75, 0.85}, {1.0, 0.5}},
                    0.03,
                    0.12,
                    0.05,
                    7.0,
                    0.006,
                    0x51A7u};
        case 2:  // long and pleading: a slow swell, a wavering hold, a sad fall
            return {21645,
                    {{0.0, 470}, {0.18, 640}, {0.4, 720}, {0.62, 690}, {0.85, 540}, {1.0, 430}},
                    {{0.0, m}, {0.12, i}, {0.35, a}, {0.7, a}, {0.92, u}, {1.0, u}},
                    {{0.0, 0.5}, {0.3, 1.0}, {0.65, 0.9}, {1.0, 0.45}},
                    0.07,
                    0.25,
                    0.07,
                    5.5,
                    0.018,
                    0xC47u};
        default:  // middling, ending on a rising question
            return {15640,
                    {{0.0, 560}, {0.22, 720}, {0.5, 600}, {0.72, 580}, {1.0, 880}},
                    {{0.0, m}, {0.1, i}, {0.38, a}, {0.62, a}, {0.85, u}, {1.0, i}},
                    {{0.0, 0.6}, {0.3, 1.0}, {0.6, 0.8}, {1.0, 0.75}},
                    0.04,
                    0.10,
                    0.06,
                    6.0,
                    0.01,
                    0x3E0u};
    }
}

std::vector<std::uint8_t> Synthesise(const MiaowShape& shape) {
    const std::uint32_t n = shape.samples;
    const double rate = kWaveRate;
    const double seconds = n / rate;
    std::vector<double> out(n, 0.0);
    Drift jitter{Noise{shape.seed}};
    Noise breath{shape.seed * 2654435761u + 1u};
    double phase = 0;         // of the fundamental, in cycles
    double nz1 = 0, nz2 = 0;  // noise resonator state
    for (std::uint32_t s = 0; s < n; ++s) {
        const double t = s / rate;
        const double frac = s / static_cast<double>(n - 1);
        const double wobble = 1.0 + shape.vibratoDepth * std::sin(2 * kPi * shape.vibratoHz * t) +
                              0.008 * jitter.Next(0.002);
        const double f0 = Contour(shape.pitch, frac) * wobble;
        phase += f0 / rate;
        phase -= std::floor(phase);
        const Vowel v = VowelAt(shape.vowels, frac);
        // The mouth opens and closes with the vowel: an open "a" is louder.
        const double open = std::clamp((v.f1 - 380.0) / (1150.0 - 380.0), 0.0, 1.0);

        double voiced = 0;
        for (int k = 1; k * f0 < 9500.0; ++k) {
            const double f = k * f0;
            // Glottal source: falling about 9 dB an octave, bright enough for
            // the upper formants to carry the vowel.
            const double src = 1.0 / std::pow(k, 1.5);
            const double tract =
                Resonance(f, v.f1, 80) * Resonance(f, v.f2, 120) * Resonance(f, v.f3, 200);
            voiced += src * tract * std::sin(2 * kPi * k * phase);
        }

        // Breath: white noise through a resonator at the second formant.
        const double w = 2 * kPi * v.f2 / rate;
        const double r = 0.97;
        const double nz = breath.Next() + 2 * r * std::cos(w) * nz1 - r * r * nz2;
        nz2 = nz1;
        nz1 = nz;

        // Attack and decay as raised cosines: the sound starts and ends at
        // silence, so there is no click at either end.
        double env = Contour(shape.loudness, frac) * (0.55 + 0.45 * open);
        if (t < shape.attack) env *= 0.5 - 0.5 * std::cos(kPi * t / shape.attack);
        const double left = seconds - t - 1.0 / rate;
        if (left < shape.decay)
            env *= 0.5 - 0.5 * std::cos(kPi * std::max(0.0, left) / shape.decay);
        out[s] = env * (voiced + shape.breath * 0.05 * nz);
    }
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? 100.0 / peak : 0.0;  // peaks at 28..228
    std::vector<std::uint8_t> pcm(n);
    for (std::uint32_t s = 0; s < n; ++s) {
        const long q = std::lround(128.0 + out[s] * gain);
        pcm[s] = static_cast<std::uint8_t>(std::clamp(q, 1L, 254L));
    }
    return pcm;
}

}  // namespace art
