// The end of the run from outside: SIGTERM, SIGINT and SIGHUP, the desktop
// session ending (logout) and the application's loop being told to quit all
// come to one "quit normally" callback, so the program stores what the user
// set as it does on Close. The callback runs on the user-interface thread,
// from the event loop, once; a modal dialog or popup open at that moment is
// closed first.
#pragma once

#include <functional>

namespace platform::window {

// Installs the handlers (once per process; a later call replaces the
// callback). Needs a QApplication.
bool InstallQuitHandlers(std::function<void()> quitNormally);
// Whether the callback has run (tests; and so that a normal Close can tell).
bool QuitRequested();
// Marks the quit as under way without calling the callback: the program's
// own Close path calls it so that the loop's end does not ask again.
void MarkQuitting();
// What the session manager's save request does (a checkpoint, and the save
// before a logout): store what a Close would, and keep running. The end of
// the session itself comes as a quit. Replaces an earlier one.
void OnSessionSave(std::function<void()> save);

}  // namespace platform::window
