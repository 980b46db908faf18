#!/usr/bin/env bash
# The dialogs of the real program on a throw-away X desktop (Xvfb, openbox,
# tint2), driven with the keyboard and the mouse as a person would:
#   1. Settings from the cat's context menu: a new update frequency and the
#      largest cat, confirmed; the next start has them;
#   2. About from the tray menu, closed with Escape;
#   3. Background from the menu bar: the shipped pictures listed with their
#      descriptions, one previewed by a click and confirmed; the next start
#      shows it; with "change the picture with every start" the start after
#      that shows the next one.
# Every step leaves a screenshot in the artifact folder.
#   dialogs_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail
purrl=${1:?usage: dialogs_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: dialogs_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xwininfo xprop xsetroot import convert
purrl=$(realpath "$purrl")
art=$(realpath -m "$art")
rm -rf "$art"
e2e_private_home "$art/home"
reg=$XDG_CONFIG_HOME/purrl/user.reg

failures=()
purrl_pid=
session_pidfile=
shotno=0
last_shot=
poll() {
  local n=$1; shift
  for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
finish() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  [ -n "$session_pidfile" ] && "$here/xsession.sh" stop "$session_pidfile"
  if [ ${#failures[@]} -gt 0 ]; then
    echo "dialogs e2e: ${#failures[@]} failure(s); screenshots in $art"
    exit 1
  fi
  echo "dialogs e2e: passed; screenshots in $art"
  exit 0
}
trap finish EXIT
start_purrl() {
  "$purrl" >>"$art/purrl-$1.log" 2>&1 &
  purrl_pid=$!
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
  [ -n "$main" ] || { fail "no main window at start $1"; exit 1; }
  xdotool windowactivate --sync "$main" 2>/dev/null
  sleep 0.5
}
# Closes the program with its Close command (menu Cat, mnemonics).
close_purrl() {
  xdotool windowactivate --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers alt+c
  sleep 0.3
  xdotool key c
  poll 100 bash -c "! kill -0 $purrl_pid 2>/dev/null" || fail "Close did not end the program"
  wait "$purrl_pid" 2>/dev/null
  purrl_pid=
}
dialog_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# wait_open NAME / wait_gone NAME: up to 5 s (3 s) for a dialog to appear
# (to go).
wait_open() {
  for _ in $(seq 50); do [ -n "$(dialog_named "$1")" ] && return 0; sleep 0.1; done
  return 1
}
wait_gone() {
  for _ in $(seq 30); do [ -z "$(dialog_named "$1")" ] && return 0; sleep 0.1; done
  return 1
}
value_of() { sed -n "s/^\"$1\"=//p" "$reg" | tr -d '\r'; }

e2e_start_desktop

# ------------------------------------------------------------- 1. Settings
start_purrl 1
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key s   # "&Settings..."
wait_open 'Purrl! Settings' || true
dlg=$(dialog_named 'Purrl! Settings')
if [ -z "$dlg" ]; then
  shot settings-missing
  fail "the Settings dialog did not open from the cat's menu"
else
  shot settings-open
  # The frequency trackbar has the focus; the box beside it is next.
  xdotool key Tab ctrl+a
  xdotool type 250
  # Leaving the box puts the trackbar on the number.
  xdotool key Tab Tab Tab
  # The size trackbar, to its largest: the travel distance follows (36).
  xdotool key End
  sleep 0.3
  shot settings-changed
  xdotool key Return
  wait_gone 'Purrl! Settings' || fail "Settings did not close on Enter"
fi
close_purrl
[ "$(value_of UpdateFrequency)" = "dword:000000fa" ] || fail "UpdateFrequency stored as $(value_of UpdateFrequency), not 250"
[ "$(value_of Factor)" = "dword:0000001e" ] || fail "Factor stored as $(value_of Factor), not 30 tenths"
[ "$(value_of TravelDistance)" = "dword:00000024" ] || fail "TravelDistance stored as $(value_of TravelDistance), not 36"

# The next start runs with them: opening Settings shows them.
start_purrl 2
xdotool key --clearmodifiers alt+c
sleep 0.3
xdotool key s
wait_open 'Purrl! Settings' || true
shot settings-next-start
[ -n "$(dialog_named 'Purrl! Settings')" ] || fail "Settings did not open from the menu bar"
xdotool key Escape
wait_gone 'Purrl! Settings' || fail "Escape did not cancel Settings"

# ------------------------------------------------------------- 2. About
tray=$(xwininfo -root -tree 2>/dev/null | awk '/\("purrl" "purrl"\)/ && /[0-9]+x[0-9]+\+/ {
  if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+ *$/)) {
    split(substr($0, RSTART, RLENGTH), f, /[x+ ]+/)
    if (f[1] > 4 && f[1] < 64 && f[6] > 600) { print f[5] + f[1] / 2, f[6] + f[2] / 2; exit }
  } }')
if [ -z "$tray" ]; then
  fail "no tray icon found"
else
  read -r tx ty <<<"$tray"
  xdotool mousemove "$tx" "$ty" click 3
  sleep 0.6
  shot tray-menu
  xdotool key a   # "&About Purrl..."
  wait_open 'About Purrl!' || true
  shot about
  if [ -z "$(dialog_named 'About Purrl!')" ]; then
    fail "About did not open from the tray menu"
  else
    xdotool key Escape
    wait_gone 'About Purrl!' || fail "Escape did not close About"
  fi
fi
close_purrl

if [ "${E2E_BACKGROUND:-1}" = 1 ]; then
# ------------------------------------------------------------- 3. Background
start_purrl 3
xdotool key --clearmodifiers alt+c
sleep 0.3
xdotool key b   # "&Background..."
wait_open Background || true
bg=$(dialog_named Background)
if [ -z "$bg" ]; then
  shot background-missing
  fail "Background did not open from the menu bar"
else
  shot background-open
  # The second picture, clicked with the mouse. Rows are a dialog unit
  # row (8 units) high below the list's header; the dialog is 134 units high.
  eval "$(xdotool getwindowgeometry --shell "$bg")"
  row_y=$(awk -v y="$Y" -v h="$HEIGHT" 'BEGIN { u = h / 134; printf "%d", y + 18*u + 8*u + 8*u*1.5 + 2 }')
  xdotool mousemove $((X + 30)) "$row_y" click 1
  sleep 0.8
  shot background-preview
  xdotool key alt+c   # "&Change picture with every start of Purrl!"
  sleep 0.2
  xdotool key Return
  wait_gone Background || fail "Background did not close on Enter"
fi
close_purrl
chosen=$(value_of BackgroundPicturePath)
echo "chosen picture: $chosen, change: $(value_of ChangeBackground)"
case "$chosen" in
  *backgr.pur\"|'') fail "the picture path did not change: $chosen" ;;
esac
[ "$(value_of ChangeBackground)" = "dword:00000001" ] || fail "ChangeBackground stored as $(value_of ChangeBackground)"
# The next start shows the next picture of the directory.
start_purrl 4
shot next-start
close_purrl
next=$(value_of BackgroundPicturePath)
echo "after the next start: $next"
[ "$next" != "$chosen" ] || fail "with change-every-start the next start kept $chosen"
fi
