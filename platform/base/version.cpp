/*
 * Fills the version record from the numbers leading uname()'s release string; everything that can
 * fail comes before the first write to the record.
 */
#include "platform/base/version.h"

#include <sys/utsname.h>

#include <cstring>

namespace platform::version {

namespace {

// Reads one decimal number; stops (saturating) rather than wrapping on a
// release string with absurdly long digits.
const char* ReadNumber(const char* p, DWORD* out) {
    DWORD v = 0;
    while (*p >= '0' && *p <= '9') {
        const DWORD digit = static_cast<DWORD>(*p - '0');
        // The quotient is the largest v for which v * 10 + digit still fits: from 429496729, digit
        // 5 gives 4294967295 and digit 6 saturates.
        v = (v > (0xFFFFFFFFu - digit) / 10) ? 0xFFFFFFFFu : v * 10 + digit;
        ++p;
    }
    *out = v;
    return p;
}

}  // namespace

bool ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* build) {
    *major = *minor = *build = 0;
    if (!release || !(*release >= '0' && *release <= '9')) return false;
    const char* p = ReadNumber(release, major);
    // Each dot is looked for where the previous number stopped, so "6.1-rc2" gives 6, 1 and 0.
    if (*p == '.') p = ReadNumber(p + 1, minor);
    if (*p == '.') ReadNumber(p + 1, build);
    return true;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    utsname u{};
    if (uname(&u) != 0) return FALSE;
    DWORD major = 0, minor = 0, build = 0;
    if (!ParseKernelRelease(u.release, &major, &minor, &build)) return FALSE;
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // Copying one byte less than the buffer leaves its last zero to end a longer release.
    std::strncpy(info->szCSDVersion, u.release, sizeof info->szCSDVersion - 1);
    return TRUE;
}

}  // namespace platform::version
