// "Start with the desktop": the user's XDG autostart entry for the program,
// $XDG_CONFIG_HOME/autostart/<desktop id>.desktop (default ~/.config), which
// the desktop session reads at login. Writing it starts the program on the
// desktop (`--desktop`) at every login from then on; removing it stops that.
#pragma once

#include <optional>
#include <string>

namespace purrl::autostart {

// Where the entry is; empty when no home folder can be found.
std::string EntryPath();

// The session will start the program: the entry is there, readable, and
// neither hidden nor switched off (Hidden=true, X-GNOME-Autostart-enabled=
// false: what the session's own autostart settings write).
bool IsEnabled();

// Writes the entry (atomically) to start `program`, a full path, on the
// desktop; false, and logged, when it cannot, or when the path cannot be
// written into a desktop entry (a control character in it).
bool Enable(const std::string& program);
// Removes the entry; true when none is left.
bool Disable();

// The entry's text for `program`, or nothing for a path with a control
// character.
std::optional<std::string> EntryText(const std::string& program);

// The running program's own full path (what a desktop entry starts).
std::string RunningProgram();

}  // namespace purrl::autostart
