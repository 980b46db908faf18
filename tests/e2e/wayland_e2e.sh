#!/usr/bin/env bash
# Purrl! in a Wayland session: a real compositor (sway, headless, pixman
# renderer) with XWayland, screenshots with grim.
#   1. Started as a user starts it (WAYLAND_DISPLAY and DISPLAY set, no
#      QT_QPA_PLATFORM), it says in one line that it runs through XWayland,
#      and its window is an X11 window of XWayland's display.
#   2. The window is drawn opaque: the grey field is exactly #C0C0C0 (a
#      buffer with alpha 0 left in it comes out washed out to white).
#   3. The cat runs to the pointer in the window, twice (the X pointer of
#      XWayland, moved with xdotool: the compositor's own cursor command
#      does not reach X clients).
#   4. A minimise request (sway has no minimised state) leaves the window
#      on screen and the cat running in it.
#   5. sway offers no pointer the cat could follow outside its window: the
#      program says in one line at start that desktop mode is off and why.
#      Minimised as other window managers do it (WM_STATE Iconic), it puts
#      up no surface (an X window cannot be kept below sway's native
#      windows, and would float over them taking every click): the window
#      stays, its grey field uncovered, and the cat runs in it again once
#      restored; Ctrl+Q closes with status 0 and the settings stored.
#   6. With QT_QPA_PLATFORM=wayland (when qt6-wayland is installed) the
#      native window is drawn opaque too; started with --desktop, it says
#      that desktop mode is off, opens no surface and stays in its window.
# sway refuses to run as root: as root the session runs as an unprivileged
# user made for the test (PURRL_TEST_USER, default purrltest).
#
#   wayland_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL
# Exit codes: 0 passed, 1 failed, 77 skipped (sway, XWayland, grim or the
# unprivileged user missing).
set -uo pipefail

usage="usage: wayland_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL"
purrl=${1:?$usage}
art=${2:?$usage}
wm_state=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
. "$here/sway_session.sh"
e2e_need_tools sway swaymsg Xwayland grim xdotool xwininfo convert
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
wm_state=$(realpath "$wm_state")
art=$(realpath -m "$art")

sway_user "$purrl"

sway_home
reg=$art/home/config/purrl/user.reg

failures=()
step=0
sway_pid=
purrl_pid=
cleanup() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  sway_stop
}
trap cleanup EXIT
shotno=0
last_shot=
grab() { as_user grim "$1" 2>/dev/null; }
# Pixels of the box x y w h that are not the grey field.
not_grey() {
  convert "${1}[${4}x${5}+$2+$3]" +repage -fuzz 4% -fill black -opaque '#C0C0C0' \
    -fill white +opaque black -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}

# ---------------------------------------------------------------- session
# One 1280x800 output; the window is tiled to fill it below its title bar.
sway_start "output HEADLESS-1 mode 1280x800 position 0 0
xwayland force
focus_follows_mouse no"
echo "sway $(sway --version | awk '{print $3}'), ${session_env[*]}"

# ---------------------------------------------------------------- step 1
step=1
as_user xdotool mousemove 0 0
t0=$(date +%s%N)
start_purrl "$art/purrl-xwayland.log" "$purrl"
main=
find_main() { main=$(as_user xdotool search --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1); [ -n "$main" ]; }
poll 150 find_main || { shot no-window; cat "$art/purrl-xwayland.log"; die "no X11 window \"Purrl!\" on XWayland within 15 s"; }
say "X11 window $main on XWayland after $((($(date +%s%N) - t0) / 1000000)) ms"
grep -q 'running on X11 through XWayland' "$art/purrl-xwayland.log" ||
  fail "no line saying it runs through XWayland: $(cat "$art/purrl-xwayland.log")"
[ "$(grep -c 'XWayland' "$art/purrl-xwayland.log")" = 1 ] || fail "the XWayland line is not one line"
as_user swaymsg -t get_tree | grep -q '"shell": "xwayland"' || fail "sway shows no XWayland window"

# ---------------------------------------------------------------- step 2
step=2
# Grey field of the tiled window, away from the centred picture and from the
# corner where the cat starts.
points=("60 120" "1220 120" "60 760" "1220 760" "640 740")
opaque() {
  peek
  local p x y
  for p in "${points[@]}"; do
    read -r x y <<<"$p"
    [ "$(pixel "$art/peek.png" "$x" "$y" | tr A-F a-f)" = "#c0c0c0" ] || return 1
  done
}
# expect_grey_field NAME [WHERE: ]: the window's field turns grey at every
# one of the points within ten seconds; the screenshot is named for NAME,
# the report for WHERE.
expect_grey_field() {
  local p got=
  if poll 100 opaque; then
    shot "$1-window"
    say "${2:-}grey field #c0c0c0 at ${#points[@]} points"
  else
    shot "$1-not-opaque"
    for p in "${points[@]}"; do got+=" $(pixel "$last_shot" $p)"; done
    fail "${2:-}the grey field is not #c0c0c0 (got$got)"
  fi
}
expect_grey_field xwayland

# ---------------------------------------------------------------- step 3
step=3
# The cat comes to rest up and left of the pointer; the box around it lies in
# the grey field below the picture.
chase() {  # pointer x y, name
  local px=$1 py=$2 bx=$(($1 - 60)) by=$(($2 - 70)) n
  peek
  n=$(not_grey "$art/peek.png" $bx $by 112 100)
  [ "$n" -eq 0 ] || { fail "something is already at $px,$py before the pointer goes there ($n pixels)"; return; }
  as_user xdotool mousemove "$px" "$py"
  arrived() { peek; n=$(not_grey "$art/peek.png" $bx $by 112 100); [ "$n" -ge 60 ]; }
  if poll 150 arrived; then
    shot "cat-$3"
    say "cat at the pointer $px,$py ($n pixels)"
  else
    shot "no-cat-$3"
    fail "no cat came to the pointer at $px,$py within 15 s"
  fi
}
chase 250 760 left
chase 1150 760 right

# ---------------------------------------------------------------- step 4
step=4
as_user xdotool windowminimize "$main"
sleep 1
purrl_alive || die "the program ended after a minimise request: $(tail -3 "$art/purrl-xwayland.log")"
[ "$(as_user xwininfo -id "$main" | awk '/Map State/{print $NF}')" = IsViewable ] ||
  fail "the window is gone from the screen after a minimise request sway cannot honour"
chase 700 760 after-minimise

# Minimised as a window manager that minimises (sway never does) would:
# WM_STATE Iconic and _NET_WM_STATE_HIDDEN (the wm_state tool). Desktop mode
# is off here, so nothing of ours may come over the window.
step=5
off_line='desktop mode is off in this Wayland session, the cat stays in its window: '
[ "$(grep -c "$off_line" "$art/purrl-xwayland.log")" = 1 ] ||
  fail "not one line saying that desktop mode is off: $(cat "$art/purrl-xwayland.log")"
grep "$off_line" "$art/purrl-xwayland.log" | sed 's/^/  /'
desktop_shown() { as_user swaymsg -t get_tree | grep -q '"name": "Purrl! desktop"'; }
as_user xdotool mousemove 250 760
as_user "$wm_state" "$main" iconic
sleep 2
desktop_shown && { shot desktop-surface; fail "a desktop surface came up in a Wayland session"; }
[ "$(as_user xwininfo -id "$main" | awk '/Map State/{print $NF}')" = IsViewable ] ||
  fail "the window went from the screen at the minimise"
if opaque; then
  shot minimised-uncovered
  say "minimised: no surface, the window's grey field uncovered at ${#points[@]} points"
else
  shot minimised-covered
  fail "something covers the window after the minimise"
fi
as_user "$wm_state" "$main" normal
sleep 0.5
chase 1150 700 restored
purrl_alive || die "the program ended in desktop mode: $(tail -3 "$art/purrl-xwayland.log")"

as_user xdotool windowactivate --sync "$main" key ctrl+q 2>/dev/null
wait_exit 100 || { shot still-running; die "Ctrl+Q did not close the program"; }
purrl_pid=
[ "$exit_code" = 0 ] || fail "the program ended with status $exit_code after Ctrl+Q"
[ -f "$reg" ] && grep -q '"WindowPos"=' "$reg" || fail "no settings stored at the close"
grep -Ei 'fatal|abort|segmentation' "$art/purrl-xwayland.log" && fail "the log shows a crash"

# ---------------------------------------------------------------- step 6
step=6
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  say "SKIP: no Qt Wayland platform (qt6-wayland)"
  finish
fi
base_env+=(QT_QPA_PLATFORM=wayland)
# Started minimised: the desktop surface cannot be placed there, and the
# program says so instead of opening a full-screen window in the way.
start_purrl "$art/purrl-wayland.log" "$purrl" --desktop
native() { as_user swaymsg -t get_tree | grep -q '"shell": "xdg_shell"'; }
poll 150 native || { shot no-native; die "no native Wayland window within 15 s"; }
grep -q 'running on X11 through XWayland' "$art/purrl-wayland.log" && fail "QT_QPA_PLATFORM=wayland did not win over XWayland"
expect_grey_field wayland "native Wayland: "
grep -q "$off_line" "$art/purrl-wayland.log" ||
  fail "no line saying that desktop mode is off: $(cat "$art/purrl-wayland.log")"
as_user swaymsg -t get_tree | grep -q '"name": "Purrl! desktop"' &&
  fail "a desktop surface window is on screen on Wayland itself"
kill "$purrl_pid"
wait_exit 100 || die "the native program did not end on SIGTERM"
purrl_pid=
[ "$exit_code" = 0 ] || fail "the native program ended with status $exit_code on SIGTERM"
finish
