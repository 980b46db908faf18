#!/usr/bin/env bash
# Purrl! on KDE Plasma's compositor: KWin 5.27 under Wayland (virtual
# output, software rendering, XWayland), its real pointer moved through
# KWin's fake input, screenshots from KWin itself, a private session bus:
#   1. started as a user starts it, it says in one line that desktop mode
#      runs on the layer shell with KWin's pointer, and its script is loaded
#      in KWin (the handshake came);
#   2. minimised, the cat runs to the pointer over the bare desktop (a
#      background-layer client of the test's below it);
#   3. the pointer moved over a native window: the cat leaves for it (the
#      pointer is live there, where XWayland's is not) and goes under the
#      window, which stays whole; out on its other side, the cat comes out
#      there, having passed under it;
#   4. a click on the cat's pixels reaches the client below;
#   5. SIGTERM ends the program with status 0 and its script is gone from
#      KWin; killed outright, its script stays, and the next start unloads
#      that stale copy, loads its own and works; at its end that is gone too.
# As root the session runs as an unprivileged user made for the test.
#   kwin_e2e.sh PURRL_BINARY ARTIFACT_DIR FAKE_POINTER KWIN_SHOT WL_POINTER
# Exit codes: 0 passed, 1 failed, 77 skipped (KWin, XWayland, dbus-daemon or
# the user missing).
set -uo pipefail

usage="usage: kwin_e2e.sh PURRL_BINARY ARTIFACT_DIR FAKE_POINTER KWIN_SHOT WL_POINTER"
purrl=${1:?$usage}
art=${2:?$usage}
fake_pointer=${3:?$usage}
kwin_shot=${4:?$usage}
wl_pointer=${5:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
. "$here/sway_session.sh"
e2e_need_tools kwin_wayland Xwayland dbus-daemon gdbus xdotool xprop convert
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
fake_pointer=$(realpath "$fake_pointer")
kwin_shot=$(realpath "$kwin_shot")
wl_pointer=$(realpath "$wl_pointer")
art=$(realpath -m "$art")
sway_user "$purrl" "$fake_pointer" "$kwin_shot" "$wl_pointer"

W=640 H=400
rm -rf "$art"
mkdir -p "$art/home/config"
runtime=$(mktemp -d /tmp/purrl-kwin.XXXXXX)
chmod 700 "$runtime"
# kwin_wayland carries a file capability, and a container refuses to run
# it: a plain copy has none.
cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
[ -n "$user" ] && chown -R "$user:" "$art" "$runtime"
base_env=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$art/home" XDG_CONFIG_HOME="$art/home/config"
  XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy LANG=C.UTF-8)
session_env=()
failures=()
step=0
kwin_pid=
bus_pid=
purrl_pid=
below_pid=
window_pid=
cleanup() {
  local p
  for p in "$purrl_pid" "$below_pid" "$window_pid"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
  stop_pid "$kwin_pid"
  # What KWin started outlives it.
  [ -s "$art/started.pid" ] && kill "$(cat "$art/started.pid")" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
# start_bg VAR LOG CMD...: a helper client as the session's user; its pid in VAR.
start_bg() {
  local var=$1 log=$2; shift 2
  as_user sh -c 'echo $$ > "$0"; exec "$@"' "$art/bg.pid" "$@" >"$log" 2>&1 &
  poll 50 test -s "$art/bg.pid" || die "$3 did not start"
  printf -v "$var" %s "$(cat "$art/bg.pid")"
  rm -f "$art/bg.pid"
}
shotno=0
last_shot=
grab() { as_user "$kwin_shot" "$1" 0 0 $W $H 2>>"$art/shot.log"; }
# Pixels of the box x y w h that are not COLOUR.
not_colour() {
  convert "${1}[${5}x${6}+$3+$4]" +repage -fuzz 6% -fill black -opaque "$2" \
    -fill white +opaque black -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}
script_loaded() {
  as_user gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.isScriptLoaded purrl-pointer 2>/dev/null | grep -q true
}
move() { as_user "$fake_pointer" sweep "$@" 40; }

# ---------------------------------------------------------------- session
as_user sh -c 'exec dbus-daemon --session --nofork --print-address=1 --print-pid=2 2>"$0"' \
  "$art/bus.pid" >"$art/bus.address" &
poll 50 test -s "$art/bus.address" || die "no session bus"
poll 20 test -s "$art/bus.pid"
bus_pid=$(head -1 "$art/bus.pid")
session_env=(DBUS_SESSION_BUS_ADDRESS="$(head -1 "$art/bus.address")")
# KWin hands its start-up command the X display it picked.
as_user sh -c 'echo $$ > "$0"; exec "$@"' "$art/kwin.pid" \
  env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  QT_QPA_PLATFORM=wayland "$runtime/kwin_wayland" --virtual --xwayland --no-lockscreen \
  --no-global-shortcuts --no-kactivities --socket purrl-kwin --width $W --height $H \
  "sh -c 'echo \$\$ > $art/started.pid; echo \$DISPLAY > $art/display; exec sleep 100000'" \
  >"$art/kwin.log" 2>&1 &
poll 50 test -s "$art/kwin.pid" || die "KWin did not start"
kwin_pid=$(cat "$art/kwin.pid")
poll 200 test -s "$art/display" || { tail -5 "$art/kwin.log"; die "KWin started no XWayland (log: $art/kwin.log)"; }
session_env+=(WAYLAND_DISPLAY=purrl-kwin DISPLAY="$(cat "$art/display")")
poll 100 as_user xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || die "XWayland does not answer"
echo "$("$runtime/kwin_wayland" --version 2>/dev/null), ${session_env[*]:1}"
# The desktop below everything: a background-layer client of one colour
# that writes down the clicks it gets.
desk='#2050A0'
start_bg below_pid "$art/below.log" "$wl_pointer" below "$art/presses.log"
sleep 0.5

# ---------------------------------------------------------------- step 1
step=1
on_line='desktop mode on Wayland: the layer shell'"'"'s surface, the pointer from KWin'"'"'s script'
move 10 10 320 200
start_purrl "$art/purrl.log" "$purrl"
main=
find_main() { main=$(as_user xdotool search --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1); [ -n "$main" ]; }
poll 200 find_main || { cat "$art/purrl.log"; die "no window \"Purrl!\" within 20 s"; }
[ "$(grep -c 'desktop mode' "$art/purrl.log")" = 1 ] && grep -qF "$on_line" "$art/purrl.log" ||
  fail "not one line saying desktop mode runs on the layer shell with KWin's pointer: $(cat "$art/purrl.log")"
script_loaded && say "KWin's script is loaded: the handshake came" || fail "no script of ours in KWin"

# ---------------------------------------------------------------- step 2
step=2
as_user xdotool windowminimize "$main"
poll 150 as_user sh -c "xprop -id $main WM_STATE | grep -q Iconic" || fail "KWin did not minimise the window"
# cat_near X Y: the cat (at least 60 pixels not of the desktop's colour) in
# the box where it rests by a pointer at X,Y.
cat_near() {
  local bx=$(($1 - 60)) by=$(($2 - 70))
  grab "$art/peek.png" && n=$(not_colour "$art/peek.png" "$desk" $bx $by 112 100) && [ "$n" -ge 60 ]
}
move 320 200 160 330
n=0
if poll 150 cat_near 160 330; then
  cat_near 160 330
  shot desktop-cat
  say "the cat came to the pointer at 160,330 on the bare desktop ($n pixels)"
else
  shot no-desktop-cat
  fail "no cat came to the pointer at 160,330 on the desktop"
fi

# ---------------------------------------------------------------- step 3
step=3
# A native window, placed by KWin; found by its colour.
win='#C03020'
start_bg window_pid "$art/window.log" "$wl_pointer" window 200 150
placed() {
  grab "$art/peek.png" || return 1
  read -r wx wy ww wh < <(convert "$art/peek.png" -fuzz 4% -fill black +opaque "$win" \
    -fill white -opaque "$win" -trim -format '%X %Y %w %h' info: 2>/dev/null | tr -d '+')
  [ "${ww:-0}" -ge 150 ] && [ "${wh:-0}" -ge 100 ]
}
poll 100 placed || { shot no-window; die "the native window did not show"; }
placed
say "native window at $wx,$wy, ${ww}x$wh"
shot native-window
# Over the window's middle: the cat leaves its place and goes under.
mx=$((wx + ww / 2)) my=$((wy + wh / 2))
move 160 330 $mx $my
left_place() { grab "$art/peek.png" && n=$(not_colour "$art/peek.png" "$desk" 100 260 112 100) && [ "$n" -lt 10 ]; }
if poll 100 left_place; then
  say "the cat left for the pointer over the native window"
else
  shot cat-stayed
  fail "the cat stayed where the pointer left the bare desktop (the pointer over the window not live)"
fi
sleep 3
grab "$art/peek.png"
covered=$(not_colour "$art/peek.png" "$win" $((wx + 2)) $((wy + 2)) $((ww - 4)) $((wh - 4)))
shot under-window
[ "$covered" -eq 0 ] && say "the window is whole: nothing of ours over it" ||
  fail "$covered pixels over the native window are not its own"
# Out on the window's far side.
ox=$((wx + ww + 90 < W ? wx + ww + 90 : wx - 40)) oy=$((wy + wh + 80 < H ? wy + wh + 80 : H - 10))
move $mx $my $ox $oy
if poll 150 cat_near $ox $oy; then
  cat_near $ox $oy
  shot came-out
  say "the cat came out at the pointer $ox,$oy past the window"
else
  shot not-out
  fail "no cat at the pointer $ox,$oy past the window"
fi

# ---------------------------------------------------------------- step 4
step=4
# On the cat's own pixels: the first one not of the desktop in its box.
read -r cx cy < <(convert "$art/peek.png[112x100+$((ox - 60))+$((oy - 70))]" +repage -fuzz 6% \
  -fill black -opaque "$desk" -fill white +opaque black txt:- 2>/dev/null |
  awk -F'[,: ]+' '/#FFFFFF/{print $1, $2; exit}')
cx=$((ox - 60 + ${cx:-56})) cy=$((oy - 70 + ${cy:-50}))
: >"$art/presses.log"
as_user "$fake_pointer" click $cx $cy
poll 30 grep -q press "$art/presses.log" && say "a click on the cat at $cx,$cy reached the client below" ||
  fail "a click on the cat at $cx,$cy did not reach the client below"
kill "$window_pid" 2>/dev/null
window_pid=

# ---------------------------------------------------------------- step 5
step=5
kill "$purrl_pid"
wait_exit 100 || die "the program did not end on SIGTERM"
[ "$exit_code" = 0 ] || fail "the program ended with status $exit_code on SIGTERM"
script_loaded && fail "our script stays in KWin after the program ended" || say "the script is gone at the end"
start_purrl "$art/purrl-killed.log" "$purrl"
poll 100 script_loaded || fail "the second start loaded no script"
kill -9 "$purrl_pid"
wait_exit 50
script_loaded && say "killed outright: its script stays in KWin" || say "killed outright: KWin dropped the script itself"
start_purrl "$art/purrl-restart.log" "$purrl"
# (It may come up minimised: the run before ended in desktop mode.)
poll 300 grep -qF "$on_line" "$art/purrl-restart.log" ||
  fail "after a kill the next start did not get KWin's pointer: $(cat "$art/purrl-restart.log")"
script_loaded || fail "after a kill and a restart no script of ours in KWin"
kill "$purrl_pid"
wait_exit 100 || die "the restarted program did not end on SIGTERM"
[ "$exit_code" = 0 ] || fail "the restarted program ended with status $exit_code"
script_loaded && fail "after a restart our script stays in KWin after the end" || say "restarted: the script is gone at its end too"
grep -Ei 'fatal|abort|segmentation|broke' "$art"/purrl*.log && fail "the log shows a crash"
finish
