// The blanks of a stored line, for both store files: blanks and tabs, and
// the carriage return a file edited on another system leaves at each line's
// end. (The number scanner skips the wider white space of formatted input
// instead, as the stored number lists were always read.)
#pragma once

#include <string_view>

namespace platform::store {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The text without its leading and trailing blanks.
inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace platform::store
