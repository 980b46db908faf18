// Initialisation-file functions with their classic semantics, for the
// text-file store. The file name is a plain name, kept in
// $XDG_CONFIG_HOME/purrl/ (default ~/.config/purrl/); a name with a "/" or a
// name "." or ".." is refused (reads give the default, writes FALSE), so no
// name can reach a file outside that folder. Section and key names compare
// without regard to case; writing keeps every other section, key and comment
// line; every write replaces the file atomically. A damaged file reads as far
// as it can; the next write leaves a clean one.
#pragma once

#include "platform/base/wintypes.h"

namespace platform::store {

// The leading decimal number of the entry (optional sign, digits; parsing
// stops at the first other character); an absent key or an empty entry gives
// the default, an entry without digits 0. The number is taken modulo 2^32
// ("-1" and "4294967295" both give 0xFFFFFFFF; longer numbers wrap).
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* fileName);
// Copies the entry (or the default when absent) into the buffer, cut to
// size - 1 characters and zero-terminated; returns the characters copied. A
// value in matching quotes is given without them. A null key lists the
// section's keys, a null section the file's sections (each zero-terminated,
// then one more zero; cut short, size - 2 is returned).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);
// Sets the entry; a null value deletes the key, a null key the section. A new
// key joins the end of its section; a new section the end of the file. Names
// and values holding a line break (and a "]" in a section name, a "=" in a
// key) are refused with FALSE, as the file could not read them back.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

}  // namespace platform::store
