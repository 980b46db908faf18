#!/usr/bin/env bash
# Desktop mode without a compositor beside a file manager's desktop window
# (a full-screen window of the desktop type, in its own colour, which window
# managers keep at the bottom of their stack):
#   1. with that window there from the start, the cat shows above it, and
#      the surface is a window the window manager manages;
#   2. when it ends, the surface becomes one the window manager does not
#      manage, and the cat shows on the bare desktop;
#   3. when it comes back, the surface is managed again and the cat shows
#      above it;
#   4. SIGTERM ends the program with code 0.
# Each time the rest of the screen keeps the desktop's colour.
#   desktop_window_e2e.sh PURRL_BINARY ARTIFACT_DIR DESKTOP_WINDOW_BINARY
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

usage="usage: desktop_window_e2e.sh PURRL_BINARY ARTIFACT_DIR DESKTOP_WINDOW_BINARY"
purrl=${1:?$usage}
art=${2:?$usage}
icons=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xwininfo xprop xsetroot import convert
[ -x "$icons" ] || { echo "FAIL: no desktop window helper at $icons"; exit 1; }
icons=$(realpath "$icons")
e2e_fresh_run
icons_pid=
trap 'e2e_cleanup icons_pid' EXIT

e2e_start_desktop --size 1280x800
green='#2e8b57'
sleep 0.3
shot 00-bare
desk=$(pixel "$art/00-bare.png" 4 4)

start_icons() {
  "$icons" 0x${green#\#} &
  icons_pid=$!
  poll 50 xdotool search --onlyvisible --name '^desktop icons$' >/dev/null ||
    fail "the desktop window did not appear"
}
stop_icons() {
  kill "$icons_pid"
  wait "$icons_pid" 2>/dev/null
  icons_pid=
}
surface() { xdotool search --onlyvisible --name '^Purrl! desktop$' 2>/dev/null | head -n1; }
# managed yes|no: the surface is there and the window manager manages it
# (or does not).
managed() {
  local s
  s=$(surface)
  [ -n "$s" ] || return 1
  if xwininfo -id "$s" | grep -q 'Override Redirect State: yes'; then [ "$1" = no ]; else [ "$1" = yes ]; fi
}
# cat_above COLOUR NAME: the cat shows near the pointer over COLOUR, and
# away from it the screen is COLOUR.
cat_above() {
  local n bb
  for _ in $(seq 60); do
    shot "$2"
    read -r n bb <<<"$(changed "$art/$2.png" "$1" 200 150 400 300)"
    [ "$n" -ge 20 ] && [ "$n" -le 4000 ] && break
    sleep 0.1
  done
  echo "$2: $n pixels at $bb"
  { [ "$n" -ge 20 ] && [ "$n" -le 4000 ]; } || { fail "$2: no cat above $1 ($n pixels)"; return; }
  read -r n _ <<<"$(changed "$art/$2.png" "$1" 700 100 300 300)"
  [ "$n" -eq 0 ] || fail "$2: $n pixels away from the cat are not $1"
}

# 1. The file manager's desktop is there first.
start_icons
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
xdotool windowmove "$main" 760 420
xdotool mousemove 400 300
xdotool windowminimize "$main"
poll 50 managed yes || fail "with a desktop window there, the surface is not managed"
cat_above "$green" 01-above-desktop-window

# 2. It ends: the surface leaves the window manager.
stop_icons
poll 50 managed no || fail "without a desktop window, the surface is still managed"
cat_above "$desk" 02-bare-desktop

# 3. It comes back.
start_icons
poll 50 managed yes || fail "with the desktop window back, the surface is not managed"
cat_above "$green" 03-desktop-window-back

# 4. The end.
e2e_term_ends_cleanly
finish
