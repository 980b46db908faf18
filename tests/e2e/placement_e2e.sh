#!/usr/bin/env bash
# The window comes back where it was closed, on a real X server with openbox,
# with the tint2 panel and without any panel or tray (where openbox's first
# guess for a new window is the screen's corner): one start to put the
# window in a known place, then five starts, each checked against the frame's
# place on the screen and the stored WindowPos, which must not change.
#   placement_e2e.sh PURRL_BINARY WORK_DIR [--no-panel]
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: placement_e2e.sh PURRL_BINARY WORK_DIR [--no-panel]}
work=${2:?usage: placement_e2e.sh PURRL_BINARY WORK_DIR [--no-panel]}
session_args=()
[ "${3:-}" = --no-panel ] && session_args=(--no-panel)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
tools=(Xvfb openbox xdotool xdpyinfo xwininfo xprop xsetroot)
[ ${#session_args[@]} = 0 ] && tools+=(tint2)
e2e_need_tools "${tools[@]}"
purrl=$(realpath "$purrl")
work=$(realpath -m "$work")
rm -rf "$work"
e2e_private_home "$work"
reg=$XDG_CONFIG_HOME/purrl/user.reg

purrl_pid=
session_pidfile=
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

e2e_start_desktop "${session_args[@]}"

start() {
  "$purrl" >>"$work/purrl-$1.log" 2>&1 &
  purrl_pid=$!
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
  [ -n "$main" ] || fail "start $1: the window \"Purrl!\" did not appear"
}
close() {
  xdotool windowactivate --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$purrl_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$purrl_pid" 2>/dev/null && fail "start $1: still running 10 s after alt+F4 ($(close_seen "$main"))"
  wait "$purrl_pid"
  local rc=$?
  purrl_pid=
  [ "$rc" = 0 ] || fail "start $1: the program ended with code $rc"
}

# A known place, away from the corner and the centre where openbox puts new
# windows of its own accord.
start 0
xdotool windowsize "$main" 500 360 windowmove "$main" 610 170
read -r fx fy fw fh <<<"$(settled_frame "$main")"
echo "placed: frame at $fx,$fy ${fw}x$fh"
close 0
wp=$(window_pos)
[ -n "$wp" ] || fail "no WindowPos stored after the first Close"
IFS=, read -r _ _ _ _ _ _ wl wt wr wb <<<"$wp"
[ "$wl,$wt,$((wr - wl)),$((wb - wt))" = "$fx,$fy,$fw,$fh" ] ||
  fail "WindowPos \"$wp\" is not the frame $fx,$fy ${fw}x$fh"
echo "stored: WindowPos=$wp"

for i in 1 2 3 4 5; do
  start $i
  read -r gx gy gw gh <<<"$(settled_frame "$main")"
  hints=$(xprop -id "$main" WM_NORMAL_HINTS | sed -n 's/^[[:space:]]*user specified location: //p')
  echo "start $i: frame at $gx,$gy ${gw}x$gh (asked for ${hints:-no place})"
  [ "$gx,$gy,$gw,$gh" = "$fx,$fy,$fw,$fh" ] ||
    fail "start $i: the frame is at $gx,$gy ${gw}x$gh, not where it was closed, $fx,$fy ${fw}x$fh"
  close $i
  [ "$(window_pos)" = "$wp" ] || fail "start $i: WindowPos changed from \"$wp\" to \"$(window_pos)\""
done
echo "PASS"
