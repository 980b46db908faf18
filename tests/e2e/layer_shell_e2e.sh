#!/usr/bin/env bash
# The desktop surface on the layer shell, in a sway session (headless,
# pixman, XWayland), forced with PURRL_DESKTOP_BACKEND=layer (sway offers no
# pointer source, so the product itself keeps the cat in its window there).
# Over a client on the background layer that paints the output #2050A0 and
# logs the presses it gets:
#   1. Desktop mode (the window minimised as other window managers do it)
#      puts one layer surface on the output, configured at the output's
#      size, and no X11 window of ours; the desktop stays #2050A0 around it.
#   2. The cat shows on the bare desktop where XWayland's pointer was put
#      (sway has no global pointer: the X pointer, moved with xdotool, is
#      what the cat chases).
#   3. A click of the compositor's real pointer (virtual-pointer protocol)
#      on the cat's pixels reaches the client below.
#   4. A window moved over the cat hides it whole; moved away, the cat is
#      there again.
#   5. At output scale 2 the surface is configured anew, the cat drawn in
#      2 x 2 blocks; a second output gets a surface, and its going leaves
#      the program and the cat on the first one.
#   6. The window restored, the surface goes; Ctrl+Q closes with status 0.
# Memory of sway and of the program in window mode and desktop mode is
# written to ARTIFACT_DIR/memory.txt.
#
#   layer_shell_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL WL_POINTER [WxH]
# Exit codes: 0 passed, 1 failed, 77 skipped (sway, XWayland, grim or the
# unprivileged user missing).
set -uo pipefail

usage="usage: layer_shell_e2e.sh PURRL_BINARY ARTIFACT_DIR WM_STATE_TOOL WL_POINTER [WxH]"
purrl=${1:?$usage}
art=${2:?$usage}
wm_state=${3:?$usage}
wl_pointer=${4:?$usage}
size=${5:-1280x800}
W=${size%x*}
H=${size#*x}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
. "$here/sway_session.sh"
e2e_need_tools sway swaymsg Xwayland grim xdotool xwininfo convert
for p in "$purrl" "$wm_state" "$wl_pointer"; do [ -x "$p" ] || { echo "FAIL: no program at $p"; exit 1; }; done
purrl=$(realpath "$purrl")
wm_state=$(realpath "$wm_state")
wl_pointer=$(realpath "$wl_pointer")
art=$(realpath -m "$art")
sway_user "$purrl" "$wm_state" "$wl_pointer"

sway_home
reg=$art/home/config/purrl/user.reg
failures=()
step=0
purrl_pid=
below_pid=
window_pid=
cleanup() {
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
  [ -n "$below_pid" ] && kill "$below_pid" 2>/dev/null
  sway_stop
}
trap cleanup EXIT
shotno=0
last_shot=
grab() { as_user grim "$1" 2>/dev/null; }
blue='#2050A0'
red='#C03020'
# Pixels of the box x y w h that are not COLOUR.
not_colour() {
  convert "${1}[${5}x${6}+$3+$4]" +repage -fuzz 4% -fill black -opaque "$2" \
    -fill white +opaque black -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}
# The first pixel of the box x y w h that is not COLOUR: "X Y" on the screen.
first_not() {
  convert "${1}[${5}x${6}+$3+$4]" +repage -fuzz 4% -fill black -opaque "$2" \
    -fill white +opaque black txt:- 2>/dev/null |
    awk -F'[,: ]+' -v x0="$3" -v y0="$4" '/#FFFFFF/{print $1 + x0, $2 + y0; exit}'
}
# A helper as the session's user, its real pid in the named variable.
start_as_user() {
  local var=$1 log=$2
  shift 2
  rm -f "$art/$var.pid"
  as_user sh -c 'echo $$ > "$0"; exec "$@"' "$art/$var.pid" "$@" >"$log" 2>&1 &
  last_job=$!
  poll 50 test -s "$art/$var.pid" || die "$1 did not start"
  printf -v "$var" '%s' "$(cat "$art/$var.pid")"
}
# Resident memory of a process, in KiB.
rss() { awk '/^VmRSS/{print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# What sway holds of our buffers, in KiB: its mappings of our pixels' memory.
held() {
  awk '/purrl-desktop/{ours=1; next} /^[0-9a-f]+-[0-9a-f]+ /{ours=0} ours && /^Rss:/{kb+=$2}
    END{print kb+0}' "/proc/$sway_pid/smaps" 2>/dev/null || echo 0
}
memory() {  # label
  printf '%s: sway %d KiB (of it our buffers %d KiB), purrl %d KiB\n' "$1" "$(rss "$sway_pid")" \
    "$(held)" "$(rss "$purrl_pid")" | tee -a "$art/memory.txt"
}

# ---------------------------------------------------------------- session
sway_start "output HEADLESS-1 mode ${W}x${H} position 0 0
xwayland force
focus_follows_mouse no
default_floating_border none
default_border none
for_window [title=\"purrl-test-window\"] floating enable"
echo "sway $(sway --version | awk '{print $3}'), output ${W}x${H}, ${session_env[*]}"
: >"$art/presses.log"
[ -n "$user" ] && chown "$user:" "$art/presses.log"
start_as_user below_pid "$art/below.log" "$wl_pointer" below "$art/presses.log"
bare_desktop() { peek; [ "$(pixel "$art/peek.png" 20 $((H - 20)) | tr a-f A-F)" = "$blue" ]; }
poll 50 bare_desktop || { shot no-below; die "the client below did not paint the output"; }

# ---------------------------------------------------------------- step 1
step=1
as_user xdotool mousemove 0 0
start_as_user purrl_pid "$art/purrl.log" env PURRL_DESKTOP_BACKEND=layer "$purrl"
purrl_job=$last_job
main=
find_main() { main=$(as_user xdotool search --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1); [ -n "$main" ]; }
poll 150 find_main || { shot no-window; cat "$art/purrl.log"; die "no X11 window \"Purrl!\" on XWayland within 15 s"; }
# The window floats, small, in the top right corner: the rest is bare desktop.
as_user swaymsg "[title=\"^Purrl!\$\"] floating enable, resize set 400 300, move position $((W - 420)) 20" >/dev/null
sleep 1
# The floor to measure against: the cat running in its window (every frame
# the compositor draws costs it buffers of the output's size, whoever
# draws), and the screenshots' own cost paid once.
for p in "$((W - 380)) 250" "$((W - 60)) 250" "$((W - 380)) 250"; do
  as_user xdotool mousemove $p
  sleep 1
  peek
done
memory "window mode, the cat running in the window"
window_kib=$(rss "$purrl_pid")
px=300 py=$((H - 150))
as_user xdotool mousemove "$px" "$py"
as_user "$wm_state" "$main" iconic
configured() { grep -q "the desktop on output HEADLESS-1: ${W}x${H} at 0,0, scale 1" "$art/purrl.log"; }
if poll 50 configured; then
  say "one layer surface, configured at ${W}x${H}"
else
  shot not-configured
  fail "no layer surface configured at the output's size ${W}x${H}: $(grep -i desktop "$art/purrl.log")"
fi
as_user swaymsg -t get_tree | grep -q '"name": "Purrl! desktop"' &&
  fail "an X11 desktop window of ours is on screen"

# ---------------------------------------------------------------- step 2
step=2
bx=$((px - 60)) by=$((py - 70))
cat_px=0
on_desktop() { peek; cat_px=$(not_colour "$art/peek.png" "$blue" $bx $by 112 100); [ "$cat_px" -ge 60 ]; }
if poll 150 on_desktop; then
  shot desktop-cat
  say "the cat on the bare desktop at $px,$py ($cat_px pixels)"
else
  shot desktop-no-cat
  fail "no cat on the bare desktop at $px,$py within 15 s"
fi
# Everywhere else the surface lets the desktop through, pixel for pixel.
rest=$(not_colour "$last_shot" "$blue" 0 0 $((W - 440)) $((by - 60)))
[ "$rest" = 0 ] || fail "the surface covers the desktop above the cat ($rest pixels not $blue)"
sleep 2
memory "desktop mode, the cat on the desktop"
# The compositor holds sprite-sized buffers of ours, whatever the output's
# size (one output-sized buffer is 4000 KiB at 1280x800); the program itself
# grows by its sprites too.
ours=$(held)
[ "$ours" -lt 1024 ] || fail "sway holds $ours KiB of our buffers"
grown=$(($(rss "$purrl_pid") - window_kib))
[ "$grown" -lt 4096 ] || fail "desktop mode made the program $grown KiB larger"

# ---------------------------------------------------------------- step 3
step=3
peek
read -r cx cy <<<"$(first_not "$art/peek.png" "$blue" $bx $by 112 100)"
if [ -n "${cx:-}" ]; then
  as_user "$wl_pointer" click "$cx" "$cy" "$W" "$H" || fail "the test pointer failed"
  heard() { grep -q "^press $cx $cy\$" "$art/presses.log"; }
  if poll 30 heard; then
    say "a click on the cat's pixel $cx,$cy reached the client below"
  else
    fail "the click on the cat's pixel $cx,$cy did not reach the client below (it heard: $(tr '\n' ' ' <"$art/presses.log"))"
  fi
else
  fail "no cat pixel to click"
fi

# ---------------------------------------------------------------- step 4
step=4
start_as_user window_pid "$art/window.log" "$wl_pointer" window 300 250
has_window() { as_user swaymsg -t get_tree | grep -q '"name": "purrl-test-window"'; }
poll 50 has_window || die "the test window did not come"
as_user swaymsg "[title=\"purrl-test-window\"] resize set 300 250, move position $((bx - 90)) $((by - 70))" >/dev/null
covered() { peek; [ "$(not_colour "$art/peek.png" "$red" $bx $by 112 100)" = 0 ]; }
if poll 50 covered; then
  shot window-over-cat
  say "a window over the cat hides it whole"
else
  shot cat-over-window
  fail "the cat shows over the window ($(not_colour "$last_shot" "$red" $bx $by 112 100) pixels not $red)"
fi
as_user swaymsg "[title=\"purrl-test-window\"] move position 40 20" >/dev/null
if poll 50 on_desktop; then
  shot window-moved-away
  say "the window moved away, the cat is there again ($cat_px pixels)"
else
  shot no-cat-after-window
  fail "no cat after the window moved away"
fi
# Nothing of ours over the window in its new place.
n=$(not_colour "$last_shot" "$red" 40 20 300 250)
[ "$n" = 0 ] || fail "the window at 40,20 shows $n pixels that are not its own"
# The window stays till the end: once it goes, sway focuses ours, and an
# activated window is a restored one.

# ---------------------------------------------------------------- step 5
step=5
# At output scale 2 the surface is configured anew at the logical size and
# the cat is drawn at its art scale, every art pixel a 2 x 2 block.
as_user swaymsg "output HEADLESS-1 scale 2" >/dev/null
rescaled() { grep -q "the desktop on output HEADLESS-1: $((W / 2))x$((H / 2)) at 0,0, scale 2" "$art/purrl.log"; }
if poll 50 rescaled; then
  say "at scale 2, configured at $((W / 2))x$((H / 2))"
else
  fail "no new configure at scale 2: $(grep 'the desktop on' "$art/purrl.log" | tr '\n' ' ')"
fi
# The X pointer is in logical pixels too: the cat comes to where it was.
as_user xdotool mousemove $((px / 2)) $((py / 2))
if poll 150 on_desktop; then
  shot scale-2
  sharp=$(convert "${last_shot}[112x100+$bx+$by]" +repage \( +clone -sample 50% -sample 200% \) \
    -metric AE -compare -format '%[distortion]' info: 2>/dev/null || echo x)
  if [ "$sharp" = 0 ]; then
    say "the cat at scale 2, each art pixel a 2x2 block ($cat_px pixels)"
  else
    fail "the cat at scale 2 is not made of 2x2 blocks ($sharp pixels differ)"
  fi
else
  shot scale-2-no-cat
  fail "no cat at scale 2"
fi
as_user swaymsg "output HEADLESS-1 scale 1" >/dev/null
# An output plugged in gets a surface of its own; unplugged, it goes and
# the program goes on.
as_user swaymsg create_output >/dev/null
second() { grep -q "the desktop on output HEADLESS-2: " "$art/purrl.log"; }
if poll 50 second; then
  say "a second output: $(grep -o 'the desktop on output HEADLESS-2: [^,]*' "$art/purrl.log" | head -1)"
else
  fail "no surface on the output plugged in"
fi
as_user swaymsg "output HEADLESS-2 disable" >/dev/null
sleep 1
purrl_alive || die "the program ended when an output went: $(tail -3 "$art/purrl.log")"
as_user xdotool mousemove "$px" "$py"
if poll 150 on_desktop; then
  say "the output gone, the cat is still on the first ($cat_px pixels)"
else
  shot no-cat-after-output
  fail "no cat on the first output after the second went"
fi

# ---------------------------------------------------------------- step 6
step=6
as_user "$wm_state" "$main" normal
gone() { peek; [ "$(not_colour "$art/peek.png" "$blue" $bx $by 112 100)" = 0 ]; }
if poll 50 gone; then
  say "restored, the surface is gone"
else
  shot surface-stays
  fail "the cat stays on the desktop after the window is restored"
fi
purrl_alive || die "the program ended: $(tail -3 "$art/purrl.log")"
kill "$window_pid"
window_pid=
sleep 0.5
as_user xdotool windowactivate --sync "$main" key ctrl+q 2>/dev/null
wait_exit 100 || { shot still-running; die "Ctrl+Q did not close the program"; }
[ "$exit_code" = 0 ] || fail "the program ended with status $exit_code after Ctrl+Q"
[ -f "$reg" ] && grep -q '"WindowPos"=' "$reg" || fail "no settings stored at the close"
grep -Ei 'fatal|abort|segmentation|broke' "$art/purrl.log" && fail "the log shows a crash or a broken connection"
finish
