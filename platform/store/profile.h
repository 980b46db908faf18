// Initialisation-file functions with their classic semantics, for the
// text-file store. A file name without a directory is kept in
// $XDG_CONFIG_HOME/purrl/ (default ~/.config/purrl/). Section and key names
// compare without regard to case; writing keeps every other section and key;
// every write replaces the file atomically.
#pragma once

#include "platform/base/wintypes.h"

namespace platform::store {

// The leading decimal number of the entry (optional sign, digits; parsing
// stops at the first other character); an absent key gives the default, an
// entry without digits 0.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* fileName);
// Copies the entry (or the default when absent) into the buffer, cut to
// size - 1 characters and zero-terminated; returns the characters copied.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);
// Sets the entry; a null value deletes the key, a null key the section.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

}  // namespace platform::store
