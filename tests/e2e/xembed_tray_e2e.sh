#!/usr/bin/env bash
# Purrl! and an XEmbed tray (tint2) that comes and goes on a throw-away X
# desktop without a panel at first:
#   1. minimised with no tray, the window waits in the taskbar, minimised;
#   2. the tray started later gets the icon, and the waiting window leaves
#      the taskbar;
#   3. the tray gone while the window is hidden, the window is back in the
#      taskbar, minimised;
#   4. the tray back once more, the window leaves the taskbar again;
#   5. SIGTERM ends the program with code 0.
# The program hears of the tray from the X server's own messages: nothing
# polls for it, so each change is seen within a moment.
#   xembed_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (X tools missing).
set -uo pipefail

purrl=${1:?usage: xembed_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: xembed_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xwininfo xprop xsetroot
e2e_fresh_run
tray_pid=
trap 'e2e_cleanup tray_pid' EXIT
tray_owned() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null && xdotool search --class tint2 >/dev/null 2>&1; }
start_tray() {
  tint2 >/dev/null 2>&1 &
  tray_pid=$!
  poll 50 tray_owned || fail "tint2 did not start"
}
stop_tray() {
  kill "$tray_pid" 2>/dev/null
  wait "$tray_pid" 2>/dev/null
  tray_pid=
}

e2e_start_desktop --no-panel --size 1024x768
"$purrl" >"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=
for _ in $(seq 100); do
  main=$(xdotool search --name '^Purrl!$' 2>/dev/null | head -n1)
  [ -n "$main" ] && xwininfo -id "$main" 2>/dev/null | grep -q IsViewable && break
  main=
  sleep 0.1
done
[ -n "$main" ] || { fail "the window did not open"; finish; }

echo "[1] minimised without a tray"
xdotool windowminimize "$main"
poll 50 iconic "$main" || fail "the window did not minimise"
sleep 0.5
in_taskbar "$main" || fail "without a tray the minimised window left the taskbar"

echo "[2] the tray comes"
start_tray
# Within two seconds: the news comes from the X server at once; the bound
# only allows for a loaded machine.
poll 20 not_in_taskbar "$main" || fail "the tray came, but the window stayed in the taskbar"

echo "[3] the tray goes while the window is hidden"
stop_tray
poll 20 in_taskbar "$main" || fail "the tray went, and the window did not come back to the taskbar"
poll 20 iconic "$main" || fail "back in the taskbar, but not minimised"

echo "[4] the tray comes back"
start_tray
poll 20 not_in_taskbar "$main" || fail "the tray came back, but the window stayed in the taskbar"

echo "[5] SIGTERM"
e2e_term_ends_cleanly
finish
