#!/usr/bin/env bash
# Purrl! under a session manager (tests/e2e/session_manager.cpp, which speaks
# XSMP as a desktop's does), with the store of a first run: a checkpoint
# stores the settings (the window's new place among them) and the program
# runs on; the restart command it registers is one the program takes, and
# started so it comes up again; the logout's save and Die store and end it.
#   session_e2e.sh PURRL_BINARY WORK_DIR SESSION_MANAGER_BINARY
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: session_e2e.sh PURRL_BINARY WORK_DIR SESSION_MANAGER_BINARY}
work=${2:?usage: session_e2e.sh PURRL_BINARY WORK_DIR SESSION_MANAGER_BINARY}
manager=${3:?usage: session_e2e.sh PURRL_BINARY WORK_DIR SESSION_MANAGER_BINARY}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xprop xsetroot xwininfo
manager=$(realpath "$manager")
art=$work
e2e_fresh_run
work=$art
reg=$XDG_CONFIG_HOME/purrl/user.reg
sm_pid=
cleanup() {
  [ -n "$sm_pid" ] && kill "$sm_pid" 2>/dev/null
  e2e_cleanup
}
trap cleanup EXIT
# A manager that has gone must not end the run at a write to it.
trap '' PIPE

out=$("$here/xsession.sh" start) || { fail "the X desktop did not start"; finish; }
read -r DISPLAY session_pidfile <<<"$out"
export DISPLAY
show() {
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1)
  [ -n "$main" ]
}
gone() { ! kill -0 "$purrl_pid" 2>/dev/null; }

# The first run, without a session manager.
e2e_first_run "$purrl" || finish
first=$(window_pos)

# The session manager: commands in through a FIFO, reports out to a file.
mkfifo "$work/sm.in"
"$manager" <"$work/sm.in" >"$work/sm.out" 2>"$work/sm.err" &
sm_pid=$!
exec {sm}>"$work/sm.in"
poll 50 grep -q '^SESSION_MANAGER=' "$work/sm.out" || { fail "the session manager did not start"; finish; }
addr=$(head -n1 "$work/sm.out")
export SESSION_MANAGER=${addr#SESSION_MANAGER=}
said() { grep -c "^$1" "$work/sm.out"; }

# Joined: registered, and its first save (which only tells the manager how
# to start it) answered.
"$purrl" >>"$work/purrl-session.log" 2>&1 &
purrl_pid=$!
show || { fail "the window did not appear under the session manager"; finish; }
poll 100 bash -c "[ \$(grep -c '^saved ' '$work/sm.out') -ge 1 ]" ||
  { fail "the program did not register with the session manager"; finish; }
# A new place, for the checkpoint to store.
xdotool windowmove "$main" 420 230
sleep 1

echo checkpoint >&"$sm"
poll 100 bash -c "[ \$(grep -c '^saved ' '$work/sm.out') -ge 2 ]" ||
  fail "the checkpoint's save was not answered"
sleep 2
gone && fail "the program ended at a checkpoint"
now=$(window_pos)
echo "WindowPos after the first run \"$first\", after the checkpoint \"$now\""
[ "$now" != "$first" ] || fail "the checkpoint stored nothing: WindowPos is still the first run's"
IFS=, read -r _ _ _ _ _ _ left top _ _ <<<"$now"
{ [ "${left:-0}" -ge 400 ] && [ "${left:-0}" -le 440 ] && [ "${top:-0}" -ge 210 ] && [ "${top:-0}" -le 250 ]; } ||
  fail "the checkpoint's WindowPos \"$now\" is not the window's new place near 420,230"
restart=$(grep '^saved ' "$work/sm.out" | tail -n1 | sed 's/^saved [^ ]* restart//')
echo "restart command:$restart"
read -r -a restart_words <<<"$restart"
[ ${#restart_words[@]} -gt 0 ] || fail "the program registered no restart command"

# The logout: a save for the session's end, then Die.
echo logout >&"$sm"
poll 100 gone || fail "the program did not end at the session's end"
wait "$purrl_pid"
rc=$?
purrl_pid=
[ "$rc" = 0 ] || fail "at the session's end the program ended with code $rc"
grep -q '^closed ' "$work/sm.out" || fail "the program did not close its session connection"

# The next login: the manager starts the restart command.
if [ ${#restart_words[@]} -gt 0 ]; then
  "${restart_words[@]}" >>"$work/purrl-restart.log" 2>&1 &
  purrl_pid=$!
  if show; then
    echo "the restart command brought the window back"
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    poll 100 gone || fail "the restarted program did not end on Ctrl+Q"
  else
    gone && { wait "$purrl_pid"; echo "status $?"; }
    fail "the restart command \"$restart\" did not start the program"
    cat "$work/purrl-restart.log"
  fi
  wait "$purrl_pid" 2>/dev/null
  purrl_pid=
fi
exec {sm}>&-
finish
