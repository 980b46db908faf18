#!/usr/bin/env bash
# The command line and the start-up messages of the real program: --help,
# --version and wrong options; no display at all and a display that does not
# answer; no sound card (SDL_AUDIODRIVER unset, as a user starts it); Ctrl+Q
# on a real X server closes as the menu's Close does.
#   startup_e2e.sh PURRL_BINARY WORK_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail

purrl=${1:?usage: startup_e2e.sh PURRL_BINARY WORK_DIR}
work=${2:?usage: startup_e2e.sh PURRL_BINARY WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
purrl=$(realpath "$purrl")
rm -rf "$work"
e2e_private_home "$work"
# As a user starts it: no sound driver chosen; and no display yet.
unset SDL_AUDIODRIVER DISPLAY

fail() { echo "FAIL: $*"; exit 1; }
# Runs the program with a time limit: sets $rc, $out, $err.
run() {
  timeout 10 "$purrl" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# --help: the program, every option, the files and the environment.
run --help
[ "$rc" = 0 ] || fail "--help exited with $rc"
for word in --desktop --help --version user.reg purrl.ini "background pictures" DISPLAY WAYLAND_DISPLAY \
            XDG_CONFIG_HOME SDL_AUDIODRIVER QT_QPA_PLATFORM "Exit status"; do
  grep -qF -- "$word" <<<"$out" || fail "--help does not mention $word"
done
[ -z "$err" ] || fail "--help wrote to standard error: $err"
run -h
[ "$rc" = 0 ] && [ -n "$out" ] || fail "-h exited with $rc"

run --version
[ "$rc" = 0 ] || fail "--version exited with $rc"
grep -qE '^Purrl! [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version printed \"$out\""

# Wrong command lines: a short usage on standard error and status 2, before
# any display is looked for.
for args in "--bogus" "-x" "stray" "--desktop --no-such" "--help --bogus"; do
  # shellcheck disable=SC2086
  run $args
  [ "$rc" = 2 ] || fail "\"$args\" exited with $rc, not 2"
  [ -z "$out" ] || fail "\"$args\" wrote to standard output"
  grep -q '^Usage: purrl' <<<"$err" || fail "\"$args\" gave no usage: $err"
  [ "$(wc -l <<<"$err")" -le 3 ] || fail "\"$args\": the usage is not short: $err"
done

# No display at all: one line, status 1, no abort.
run
[ "$rc" = 1 ] || fail "without a display the status was $rc, not 1 ($err)"
[ "$(wc -l <<<"$err")" = 1 ] || fail "without a display, more than one line: $err"
grep -q "graphical desktop" <<<"$err" || fail "without a display: \"$err\""
# A display named but not there (an X server that is gone).
DISPLAY=:4093 run --desktop
[ "$rc" = 1 ] || fail "with an unreachable display the status was $rc ($err)"
[ "$(wc -l <<<"$err")" = 1 ] && grep -q ':4093' <<<"$err" || fail "unreachable display: \"$err\""
echo "command line: ok"

e2e_need_tools Xvfb xdotool
xvfb_pid=
purrl_pid=
cleanup() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
e2e_bare_display "$work/xvfb.log"

# Sound as a user gets it: no driver chosen. Where the machine has no sound
# card (CI, this test's usual home) the user hears why in one line.
unset SDL_AUDIODRIVER
"$purrl" >"$work/purrl.log" 2>&1 &
purrl_pid=$!
poll 100 main_shown || fail "the main window did not come up"
# The wake-up miaow opens the sound output within moments of the start.
sleep 3
if [ ! -e /dev/snd ]; then
  n=$(grep -c "sound is off" "$work/purrl.log")
  [ "$n" = 1 ] || { cat "$work/purrl.log"; fail "without a sound card: $n lines say that sound is off"; }
  if grep -q "ALSA lib" "$work/purrl.log"; then
    cat "$work/purrl.log"; fail "the ALSA library's own messages reached the terminal"
  fi
  grep "sound is off" "$work/purrl.log"
else
  echo "this machine has a sound card: the no-sound-card line is not checked"
fi

# Ctrl+Q in the main window closes, and Close stores the settings.
w=$(main_window)
xdotool windowfocus --sync "$w" || fail "the main window took no focus"
xdotool key --clearmodifiers ctrl+q
poll 100 bash -c "! kill -0 $purrl_pid 2>/dev/null" || fail "Ctrl+Q did not close the program"
wait "$purrl_pid"
rc=$?
purrl_pid=
[ "$rc" = 0 ] || fail "after Ctrl+Q the status was $rc"
[ -f "$XDG_CONFIG_HOME/purrl/user.reg" ] || fail "Ctrl+Q stored no settings"
echo "start-up: ok"
