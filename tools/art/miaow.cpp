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

// Magnitude of a resonance at f, 1 at its centre: a bell of the given
// bandwidth. The formants are summed (in parallel), so each shows as a band of
// its own strength whatever the others do, as in a small, bright mouth.
double Resonance(double f, double centre, double bandwidth) {
    const double d = (f * f - centre * centre) / (bandwidth * f);
    return 1.0 / std::sqrt(1.0 + d * d);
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
    // Formants of a small mouth: higher than a person's, and moving further.
    const Vowel m{300, 1500, 3000};   // lips closed: a muffled nasal murmur
    const Vowel i{420, 3300, 4300};   // a narrow front "i"
    const Vowel a{1300, 2050, 3500};  // the mouth wide open
    const Vowel u{480, 950, 3000};    // rounded and closing
    switch (n) {
        case 1:  // short and bright: a quick rise and a clipped fall
            return {10347,
                    {{0.0, 620}, {0.22, 820}, {0.45, 860}, {0.78, 700}, {1.0, 580}},
                    {{0.0, m}, {0.08, m}, {0.2, i}, {0.42, a}, {0.68, a}, {0.95, u}, {1.0, u}},
                    {{0.0, 0.45}, {0.3, 1.0}, {0.72, 0.9}, {1.0, 0.5}},
                    0.025,
                    0.11,
                    0.02,
                    0.6,
                    7.0,
                    0.008,
                    0x51A7u};
        case 2:  // long and pleading: a slow swell, a wavering hold, a sad fall
            return {21645,
                    {{0.0, 430}, {0.16, 580}, {0.38, 650}, {0.6, 630}, {0.84, 480}, {1.0, 380}},
                    {{0.0, m}, {0.07, m}, {0.18, i}, {0.38, a}, {0.68, a}, {0.9, u}, {1.0, u}},
                    {{0.0, 0.35}, {0.3, 1.0}, {0.66, 0.9}, {1.0, 0.4}},
                    0.06,
                    0.24,
                    0.035,
                    0.7,
                    5.0,
                    0.022,
                    0xC47u};
        default:  // middling, ending on a rising question
            return {15640,
                    {{0.0, 520}, {0.2, 680}, {0.48, 560}, {0.7, 540}, {1.0, 860}},
                    {{0.0, m}, {0.07, m}, {0.18, i}, {0.38, a}, {0.6, a}, {0.8, u}, {1.0, i}},
                    {{0.0, 0.4}, {0.28, 1.0}, {0.6, 0.8}, {1.0, 0.8}},
                    0.035,
                    0.09,
                    0.025,
                    0.6,
                    6.0,
                    0.012,
                    0x3E0u};
    }
}

namespace {

// Band-pass resonator for the breath noise, at unit gain at its centre, so
// the breath is shaped by the same formants as the voice.
struct Resonator {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x, double centre, double bandwidth) {
        const double r = std::exp(-kPi * bandwidth / kWaveRate);
        const double c = 2 * r * std::cos(2 * kPi * centre / kWaveRate);
        const double y = 0.5 * (1 - r * r) * (x - x2) + c * y1 - r * r * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

constexpr double kBw1 = 170, kBw2 = 230, kBw3 = 330;

}  // namespace

std::vector<std::uint8_t> Synthesise(const MiaowShape& shape) {
    const std::uint32_t n = shape.samples;
    const double rate = kWaveRate;
    const double seconds = n / rate;
    std::vector<double> out(n, 0.0);
    Drift drift{Noise{shape.seed}};
    Noise cycle{shape.seed ^ 0x9E3779B9u};  // jitter and shimmer, once a period
    Noise breath{shape.seed * 2654435761u + 1u};
    Resonator r1, r2, r3;
    double phase = 0;  // of the fundamental, in cycles
    double jitter = 0, shimmer = 1, shimmerFrom = 1;
    for (std::uint32_t s = 0; s < n; ++s) {
        const double t = s / rate;
        const double frac = s / static_cast<double>(n - 1);
        const double wobble = 1.0 + shape.vibratoDepth * std::sin(2 * kPi * shape.vibratoHz * t) +
                              0.008 * drift.Next(0.002) + jitter;
        const double f0 = Contour(shape.pitch, frac) * wobble;
        phase += f0 / rate;
        if (phase >= 1.0) {
            // A larynx never repeats a period exactly: a little pitch jitter
            // and loudness shimmer per cycle keep the voice from sounding
            // like an organ pipe. Shimmer glides over the period, no steps.
            phase -= std::floor(phase);
            jitter = 0.006 * cycle.Next();
            shimmerFrom = shimmer;
            shimmer = 1.0 + 0.06 * cycle.Next();
        }
        const double amp = shimmerFrom + (shimmer - shimmerFrom) * phase;
        const Vowel v = VowelAt(shape.vowels, frac);
        // The mouth opens and closes with the vowel: an open "a" is louder,
        // and a louder voice has a brighter source.
        const double open = std::clamp((v.f1 - 300.0) / (1300.0 - 300.0), 0.0, 1.0);
        const double effort = Contour(shape.loudness, frac) * (0.5 + 0.5 * open);
        const double tilt = 2500.0 + 4500.0 * effort;

        double voiced = 0;
        for (int k = 1; k * f0 < 10000.0; ++k) {
            const double f = k * f0;
            // Glottal flow with lip radiation: gently falling, and steeper
            // above a corner that rises with the effort.
            const double src = 1.0 / std::sqrt(k * (1.0 + (f / tilt) * (f / tilt)));
            const double tract = 0.06 + Resonance(f, v.f1, kBw1) + 0.9 * Resonance(f, v.f2, kBw2) +
                                 0.5 * Resonance(f, v.f3, kBw3);
            // Harmonics fade out towards the top instead of vanishing when
            // the rising pitch pushes them past it, which would click.
            const double top = std::clamp((10000.0 - f) / 2000.0, 0.0, 1.0);
            voiced += src * tract * top * std::sin(2 * kPi * k * phase);
        }

        // Breath: noise puffed out while the glottis is open (the first
        // part of each period), through the vowel's formants; it is
        // strongest while the voice is still setting in.
        const double puff = 0.35 + 0.65 * std::max(0.0, std::cos(2 * kPi * phase));
        double nz = breath.Next() * puff;
        nz = 0.6 * r1.Step(nz, v.f1, kBw1 * 2) + r2.Step(nz, v.f2, kBw2 * 2) +
             0.7 * r3.Step(nz, v.f3, kBw3 * 2);
        const double onset = std::exp(-std::max(0.0, t - shape.attack) / 0.07);
        const double breathy = shape.breath + shape.onsetBreath * onset;

        // Attack and decay as raised cosines: the sound starts and ends at
        // silence, so there is no click at either end.
        double env = effort;
        if (t < shape.attack) env *= 0.5 - 0.5 * std::cos(kPi * t / shape.attack);
        const double left = seconds - t - 1.0 / rate;
        if (left < shape.decay)
            env *= 0.5 - 0.5 * std::cos(kPi * std::max(0.0, left) / shape.decay);
        out[s] =
            env * (amp * voiced * (1.0 - 0.5 * shape.onsetBreath * onset) + breathy * 4.0 * nz);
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
