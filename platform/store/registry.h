// The per-user keyed store with typed values (registry semantics), kept as a
// REGEDIT4 text file: $XDG_CONFIG_HOME/purrl/user.reg (default ~/.config).
// Keys live under HKEY_CURRENT_USER; values are 32-bit numbers (REG_DWORD)
// or strings (REG_SZ, length counting the terminating zero). Values set are
// kept in memory and reach the file together, in one atomic replacement
// (temporary file in the same folder, flush, rename), when the key is closed
// or flushed, when a save batch ends (save_batch.h) and at exit; so a crash or
// a second copy exiting at the same moment never leaves a torn or mixed file. A damaged file reads
// as far as it can; the next write produces a valid file.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace platform::store {

struct KeyObject;
using HKEY = KeyObject*;
using REGSAM = DWORD;

// Result codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Dispositions reported by RegCreateKeyExA.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The predefined root.
extern const HKEY HKEY_CURRENT_USER;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* className,
                     DWORD options, REGSAM sam, const void* securityAttributes, HKEY* result,
                     DWORD* disposition);
// Opening a key that does not exist gives ERROR_FILE_NOT_FOUND; creating it
// writes it to the file at once. Key and value names compare without regard
// to case and keep the spelling they were created with; names holding control
// characters are refused (ERROR_INVALID_PARAMETER), as the text form has no
// way to write them.
//
// Query: with data null, reports type and length only. A buffer too small
// gives ERROR_MORE_DATA and the needed length, data untouched.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataLength);
// Kept in memory until the key is closed or flushed (a value already stored
// exactly so is not rewritten, unless the file needs repairing). A failed
// replacement of the file is reported by the close or flush as
// ERROR_ACCESS_DENIED and leaves the file as it was. A value the text form
// cannot write as a plain string or dword (a string without its terminating
// zero, a dword of another length than 4) is written as typed hex bytes and
// reads back exactly.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataLength);
// Writes the values kept in memory to the file, in one replacement.
LONG RegFlushKey(HKEY key);
// Closing a key writes what is kept, as a flush does, unless a save batch is
// held (its end writes).
LONG RegCloseKey(HKEY key);

// Where the store lives now (follows XDG_CONFIG_HOME and HOME at each call).
std::string RegistryFilePath();

}  // namespace platform::store
