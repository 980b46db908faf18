// The program runs with its data folder as working directory: a PATH entry
// that is empty or relative would make helpers (started by the toolkit or a
// library) be looked up there. Only absolute entries are kept, and when none
// is left the system's standard folders are searched instead (an empty PATH
// would search the working folder).
#pragma once

#include <string>
#include <string_view>

namespace purrl {

// Where programs are looked up when PATH gives no absolute folder.
inline constexpr char kStandardSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

// PATH without its empty and relative entries, in order; the standard
// folders when none is left.
std::string SafeSearchPath(std::string_view path);

// Replaces PATH in the environment by its safe form; an unset PATH becomes
// the standard folders.
void MakeSearchPathSafe();

}  // namespace purrl
