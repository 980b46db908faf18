#!/usr/bin/env bash
# Purrl! under Weston 10 (headless, with XWayland), which offers neither the
# layer shell nor a pointer outside the program's own windows:
#   1. started as a user starts it, it says in one line that desktop mode
#      is off and which part is missing;
#   2. a minimise (as a window manager writes it: WM_STATE Iconic) only
#      minimises: no surface of ours comes up, the window stays; restored,
#      the program runs on;
#   3. started with --desktop it says the same and comes up in its window;
#      SIGTERM ends it with status 0.
# As root the session runs as an unprivileged user made for the test.
#   weston_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL
# Exit codes: 0 passed, 1 failed, 77 skipped (weston, XWayland or the user
# missing).
set -uo pipefail

usage="usage: weston_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL"
purrl=${1:?$usage}
art=${2:?$usage}
wm_state=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
. "$here/sway_session.sh"
e2e_need_tools weston Xwayland xdotool xwininfo
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
wm_state=$(realpath "$wm_state")
art=$(realpath -m "$art")
sway_user "$purrl" "$wm_state"

rm -rf "$art"
mkdir -p "$art/home/config"
runtime=$(mktemp -d /tmp/purrl-weston.XXXXXX)
chmod 700 "$runtime"
[ -n "$user" ] && chown -R "$user:" "$art" "$runtime"
base_env=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$art/home" XDG_CONFIG_HOME="$art/home/config"
  XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy LANG=C.UTF-8)
session_env=()
failures=()
step=0
weston_pid=
purrl_pid=
cleanup() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  stop_pid "$weston_pid"
  rm -rf "$runtime"
}
trap cleanup EXIT

as_user sh -c 'echo $$ > "$0"; exec weston --backend=headless-backend.so --width=800 --height=600 --socket=purrl-weston --xwayland --idle-time=0' \
  "$art/weston.pid" >"$art/weston.log" 2>&1 &
poll 50 test -s "$art/weston.pid" || die "weston did not start"
weston_pid=$(cat "$art/weston.pid")
display_of() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$art/weston.log" | head -1; }
poll 100 bash -c "grep -q 'xserver listening on display' '$art/weston.log'" ||
  { tail -5 "$art/weston.log"; die "weston started no XWayland (log: $art/weston.log)"; }
session_env=(WAYLAND_DISPLAY=purrl-weston DISPLAY="$(display_of)")
echo "$(weston --version), ${session_env[*]}"

step=1
off_line='desktop mode is off in this Wayland session, the cat stays in its window: no layer shell'
start_purrl "$art/purrl.log" "$purrl"
main=
find_main() { main=$(as_user xdotool search --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1); [ -n "$main" ]; }
poll 200 find_main || { cat "$art/purrl.log"; die "no window \"Purrl!\" on XWayland within 20 s"; }
[ "$(grep -c 'desktop mode' "$art/purrl.log")" = 1 ] && grep -q "$off_line" "$art/purrl.log" ||
  fail "not one line saying desktop mode is off for want of the layer shell: $(cat "$art/purrl.log")"
grep 'desktop mode' "$art/purrl.log" | sed 's/^/  /'

step=2
desktop_surface() { as_user xdotool search --name '^Purrl! desktop$' 2>/dev/null | head -1; }
as_user "$wm_state" "$main" iconic
sleep 2
purrl_alive || die "the program ended at the minimise: $(tail -3 "$art/purrl.log")"
[ -z "$(desktop_surface)" ] || fail "a desktop surface came up at the minimise"
[ "$(as_user xwininfo -id "$main" | awk '/Map State/{print $NF}')" = IsViewable ] ||
  fail "the window went (hidden, not minimised) at the minimise"
say "minimised: the window stays, no surface"
as_user "$wm_state" "$main" normal
sleep 1
purrl_alive || die "the program ended at the restore"
[ -z "$(desktop_surface)" ] || fail "a desktop surface is there after the restore"
kill "$purrl_pid"
wait_exit 100 || die "the program did not end on SIGTERM"
purrl_pid=
[ "$exit_code" = 0 ] || fail "the program ended with status $exit_code on SIGTERM"

step=3
start_purrl "$art/purrl-desktop.log" "$purrl" --desktop
poll 200 find_main || { cat "$art/purrl-desktop.log"; die "started with --desktop: no window within 20 s"; }
grep -q "$off_line" "$art/purrl-desktop.log" || fail "--desktop: no line saying desktop mode is off"
sleep 1
as_user xprop -id "$main" WM_STATE | grep -q 'window state: Iconic' &&
  fail "--desktop: the window is minimised with no desktop mode to go to"
[ -z "$(desktop_surface)" ] || fail "--desktop: a desktop surface came up"
say "--desktop: in the window, no surface"
kill "$purrl_pid"
wait_exit 100 || die "the program did not end on SIGTERM"
purrl_pid=
[ "$exit_code" = 0 ] || fail "the program ended with status $exit_code on SIGTERM"
grep -Ei 'fatal|abort|segmentation' "$art"/purrl*.log && fail "the log shows a crash"
finish
