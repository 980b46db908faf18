/*
 * Filters PATH down to its absolute entries and writes it back to the environment only when that
 * changes it.
 */
#include "platform/base/search_path.h"

#include <cstdlib>

namespace purrl {

std::string SafeSearchPath(std::string_view path) {
    std::string safe;
    while (true) {
        const auto colon = path.find(':');
        const std::string_view entry = path.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') {
            if (!safe.empty()) safe.push_back(':');
            safe.append(entry);
        }
        // Checked after the entry is handled, because the last one has no colon behind it:
        // "/a::b:/c" gives "/a:/c".
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return safe.empty() ? std::string(kStandardSearchPath) : safe;
}

void MakeSearchPathSafe() {
    const char* path = std::getenv("PATH");
    const std::string safe = SafeSearchPath(path ? path : "");
    if (!path || safe != path) setenv("PATH", safe.c_str(), 1);
}

}  // namespace purrl
