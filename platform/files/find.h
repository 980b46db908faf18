// Directory search: the entries of one directory whose names match a
// pattern, one at a time, in the order the file system keeps them (readdir
// order; no sorting, so callers that rotate through a directory see the same
// order on every run of an unchanged directory).
//
// Patterns are "directory/name-pattern". The directory part may be empty
// ("/*.pur": the root) or absent ("*.pur": the working directory). The name
// pattern knows "*" (any run of characters) and "?" (one character) and is
// matched without regard to ASCII case, so picture collections named
// "GARDEN.PUR" are found alongside "garden.pur"; names starting with a dot
// match like any other (they carry FILE_ATTRIBUTE_HIDDEN).
//
// Attribute words, from the entry as a normal open would see it (symbolic
// links followed):
//   FILE_ATTRIBUTE_DIRECTORY  a directory
//   FILE_ATTRIBUTE_READONLY   the user may not write it
//   FILE_ATTRIBUTE_HIDDEN     the name starts with a dot
//   FILE_ATTRIBUTE_NORMAL     none of the above
// There is no archive bit on this system, so none is reported.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace platform::files {

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    std::string cFileName;  // the name alone, as the file system spells it
};

struct FindState;
using HANDLE = FindState*;
inline const HANDLE INVALID_HANDLE_VALUE = nullptr;

// The first matching entry, or INVALID_HANDLE_VALUE when the directory cannot
// be read or holds no match (nothing to close then).
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// The next matching entry; FALSE when there is none left.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// Whether `name` matches `pattern` as the search matches it.
bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace platform::files
