#!/usr/bin/env bash
# The X server goes away under a running Purrl! (logout without a session
# manager, a crashed server): the toolkit ends the process at once, and the
# settings must still be stored, with the window's place.
#   display_gone.sh PURRL_BINARY WORK_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail

purrl=${1:?usage: display_gone.sh PURRL_BINARY WORK_DIR}
work=${2:?usage: display_gone.sh PURRL_BINARY WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb xdotool
purrl=$(realpath "$purrl")
rm -rf "$work"
e2e_private_home "$work"
reg=$XDG_CONFIG_HOME/purrl/user.reg

xvfb_pid=
purrl_pid=
cleanup() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

e2e_bare_display "$work/xvfb.log"

"$purrl" >"$work/purrl.log" 2>&1 &
purrl_pid=$!
poll 100 main_shown || fail "the main window did not come up"
# Moved, so that the stored place is the window's own and not a default.
xdotool windowmove "$(main_window)" 150 120
sleep 1

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
poll 100 bash -c "! kill -0 $purrl_pid 2>/dev/null" || fail "the program outlived its display"
purrl_pid=
[ -f "$reg" ] || { cat "$work/purrl.log"; fail "no settings stored when the display went away"; }
wp=$(sed -n 's/^"WindowPos"="\(.*\)"$/\1/p' "$reg")
[ -n "$wp" ] || fail "the settings hold no WindowPos"
echo "stored WindowPos \"$wp\""
left=$(echo "$wp" | awk -F, '{print $(NF-3)}')
top=$(echo "$wp" | awk -F, '{print $(NF-2)}')
[ "$left" -ge 100 ] && [ "$left" -le 200 ] && [ "$top" -ge 70 ] && [ "$top" -le 170 ] ||
  fail "WindowPos \"$wp\" is not the window's place near 150,120"
echo "1 passed, 0 failed"
