/*
 * Walks one directory with readdir and hands out the entries that match a wildcard pattern.
 * FindFirstFileA splits the pattern, opens the directory and allocates a FindState; that state is
 * the handle and carries the place in the directory from one FindNextFileA call to the next. The
 * caller frees it with FindClose, also after FindNextFileA has returned FALSE.
 */
#include "platform/files/find.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

struct FindState {
    DIR* dir = nullptr;
    std::string directory;  // as given, for stat and access
    std::string namePattern;
};

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Iterative wildcard match with single backtracking point: linear in
// practice, no recursion for hostile names.
bool Match(const std::string& p, const std::string& s) {
    std::size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(s[si]))) {
            ++pi;
            ++si;
        } else if (star != std::string::npos) {
            // Lets the last star take one more character and tries again. For "*.pur" and
            // "a.b.PUR" the star first grows over "a", the try at the first dot fails on "b", and
            // the star grows on until ".PUR" fits.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

DWORD Attributes(const FindState& state, const std::string& name) {
    const std::string path = state.directory + name;
    DWORD attributes = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    // A name that cannot be reached, such as a dangling link, also fails here and is reported
    // read-only.
    if (::access(path.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name.front() == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool NextMatch(FindState& state, WIN32_FIND_DATAA* data) {
    while (const dirent* entry = ::readdir(state.dir)) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (!Match(state.namePattern, name)) continue;
        data->cFileName = name;
        data->dwFileAttributes = Attributes(state, name);
        return true;
    }
    return false;
}

}  // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name) {
    return Match(pattern, name);
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (pattern == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
    const std::string text = pattern;
    const auto slash = text.rfind('/');
    auto* state = new FindState;
    // "dir/" prefixes the names for stat; "/" alone for the root.
    state->directory = slash == std::string::npos ? "" : text.substr(0, slash + 1);
    state->namePattern = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::string open = slash == std::string::npos ? "." : state->directory;
    state->dir = ::opendir(open.c_str());
    // A pattern ending in a slash has no name part and finds nothing. FindClose copes with a null
    // dir, so it serves all three failures.
    if (state->dir == nullptr || state->namePattern.empty() || !NextMatch(*state, data)) {
        FindClose(state);
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
    if (search == nullptr || search->dir == nullptr || data == nullptr) return FALSE;
    return NextMatch(*search, data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) {
    if (search == nullptr) return FALSE;
    if (search->dir != nullptr) ::closedir(search->dir);
    delete search;
    return TRUE;
}

}  // namespace platform::files
