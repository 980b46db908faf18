// Keeps the ALSA library's own diagnostics off the terminal. ALSA prints
// every step of a failed device search (nine lines on a machine without a
// sound card) through its error handler, which SDL leaves at the default;
// the one line that matters is logged by the sound output itself.
#pragma once

namespace platform::sound {

// Loads the ALSA library (as SDL will) and gives it a silent error handler.
// Does nothing where ALSA is not installed. Safe to call more than once.
void QuietAlsaDiagnostics();

}  // namespace platform::sound
