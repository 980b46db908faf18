// A small deterministic voice synthesiser for the cat's three miaows.
//
// A miaow is a voiced sound: a glottal source at a pitch that follows a
// contour, shaped by the resonances of the mouth (formants) as it opens from
// a nasal "m" through "i" and a wide "a" and closes to "u". The voice is built
// from its harmonics, each weighted by the formant response at its frequency,
// so nothing aliases; the source's brightness follows the effort, and a
// seeded generator adds the cycle-to-cycle roughness of a real larynx.
// Breath is noise pulsed with the glottal cycle and passed through the same
// formants, strongest as the voice sets in.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

inline constexpr std::uint32_t kWaveRate = 22050;

// A point of a contour: time as a fraction of the sound, and a value.
struct Knot {
    double t;
    double v;
};

// The three formant frequencies (Hz) of a vowel.
struct Vowel {
    double f1, f2, f3;
};

struct VowelKnot {
    double t;
    Vowel vowel;
};

struct MiaowShape {
    std::uint32_t samples;          // exact length
    std::vector<Knot> pitch;        // fundamental, Hz
    std::vector<VowelKnot> vowels;  // formant targets
    std::vector<Knot> loudness;     // 0..1, multiplied with attack and decay
    double attack;                  // seconds
    double decay;                   // seconds
    double breath;                  // share of noise, 0..1
    double onsetBreath;             // extra noise as the voice sets in, 0..1
    double vibratoHz;
    double vibratoDepth;  // fraction of the pitch
    std::uint32_t seed;
};

// The three built-in miaows: 1 short and bright, 2 long and pleading,
// 3 middling with a rising end.
MiaowShape BuiltInMiaow(int n);

// 8-bit unsigned samples, silence 128, peaks well inside 1..254.
std::vector<std::uint8_t> Synthesise(const MiaowShape& shape);

}  // namespace art
