// One small logging facility. Failures the user interface keeps silent are
// written here once, as one line to standard error: which file, which value,
// why. A user who starts Purrl! from a terminal can see why a picture or a
// sound did not come.
#pragma once

#include <string>
#include <string_view>

namespace purrl::log {

// Writes "purrl: <what>" to standard error, once per distinct message text.
void Warn(std::string_view what);

// Redirects messages (tests); an empty function restores standard error.
using Sink = void (*)(std::string_view line);
void SetSink(Sink sink);

// Forgets which messages were already written (tests).
void ResetForTesting();

}  // namespace purrl::log
