// The application's platform codes, as derived from the operating system's
// version record. The cat keeps a copy of its host's code: it chooses the
// settings store and the desktop surface by it.
#pragma once

// The newer desktop shell (and NT 4.0 or later): the desktop icons are drawn
// by the shell's window chain. Linux reports this code.
inline constexpr int kPlatformNewShell = 95;
// NT before 4.0: the older shell.
inline constexpr int kPlatformOldNT = 1;
// The 32-bit layer over the 16-bit system: settings live in the
// initialisation file.
inline constexpr int kPlatformWin32s = 32;
