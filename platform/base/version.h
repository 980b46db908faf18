// The operating system's version record, as the application's platform code
// is derived from it. Linux reports itself as the NT family with the kernel's
// major version, so a current kernel counts like the newer desktop systems.
#pragma once

#include "platform/base/wintypes.h"

namespace platform::version {

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "the record's size is part of the query");

// Fills the record from uname(). Fails (FALSE, record untouched but for the
// size) when the size field is not that of the record or uname() fails.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// The leading "major.minor.build" numbers of a kernel release such as
// "6.1.0-18-amd64"; missing or unparsable parts are 0. False when the
// release does not start with a number.
bool ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* build);

}  // namespace platform::version
