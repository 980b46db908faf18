// The program runs with its data folder as working directory: a PATH entry
// that is empty or relative would make helpers (started by the toolkit or a
// library) be looked up there. Only absolute entries are kept.
#pragma once

#include <string>
#include <string_view>

namespace purrl {

// PATH without its empty and relative entries, in order.
std::string SafeSearchPath(std::string_view path);

// Replaces PATH in the environment by its safe form (when it has one).
void MakeSearchPathSafe();

}  // namespace purrl
