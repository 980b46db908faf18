#!/usr/bin/env bash
# A logout in desktop mode: SIGTERM and, at once, the X server stopping (as a
# session without a session manager ends). Each trial starts on a desktop of
# its own (Xvfb, openbox, tint2) with the store of a first run, goes to
# desktop mode as a person does (the window manager minimises the window),
# and is ended so; the program must end without a crash (no signal) with its
# settings stored, the minimised placement among them.
#   logout_e2e.sh PURRL_BINARY WORK_DIR [TRIALS]
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: logout_e2e.sh PURRL_BINARY WORK_DIR [TRIALS]}
work=${2:?usage: logout_e2e.sh PURRL_BINARY WORK_DIR [TRIALS]}
trials=${3:-12}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xprop xsetroot xwininfo
art=$work
e2e_fresh_run
work=$art
reg=$XDG_CONFIG_HOME/purrl/user.reg
trap e2e_cleanup EXIT

desktop() {
  local out
  out=$("$here/xsession.sh" start) || { fail "the X desktop did not start"; finish; }
  read -r DISPLAY session_pidfile <<<"$out"
  export DISPLAY
}
window() { xdotool search --name '^Purrl!$' 2>/dev/null | head -1; }

desktop
e2e_first_run "$purrl" || finish
"$here/xsession.sh" stop "$session_pidfile"
session_pidfile=

crashes=0
for i in $(seq "$trials"); do
  # Each from the first run's store: a trial's own logout stores the
  # minimised placement, which starts the next in desktop mode.
  cp "$work/first.reg" "$reg"
  desktop
  "$purrl" >>"$work/purrl-$i.log" 2>&1 &
  purrl_pid=$!
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1)
  [ -n "$main" ] || fail "trial $i: the window did not appear"
  sleep 0.3
  xdotool windowminimize "$main" 2>/dev/null
  # Desktop mode: the window minimised and hidden.
  in_desktop_mode() {
    local w
    w=$(window)
    [ -n "$w" ] && xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsUnMapped'
  }
  poll 100 in_desktop_mode || fail "trial $i: the program did not come up in desktop mode"
  sleep 0.5
  server=$(head -n1 "$session_pidfile")
  kill -TERM "$purrl_pid"
  kill "$server"
  wait "$purrl_pid"
  rc=$?
  purrl_pid=
  "$here/xsession.sh" stop "$session_pidfile"
  session_pidfile=
  if [ "$rc" -gt 128 ]; then
    crashes=$((crashes + 1))
    fail "trial $i: the program ended by signal $((rc - 128))"
  fi
  case $(window_pos) in
    *,2,-1,-1,-1,-1,*) ;;
    *) fail "trial $i: the stored WindowPos \"$(window_pos)\" is not the minimised placement" ;;
  esac
done
echo "$crashes crashes in $trials trials"
finish
