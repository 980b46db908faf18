#!/usr/bin/env bash
# Purrl! as a user meets it, on a throw-away X desktop (Xvfb, openbox, tint2,
# optionally picom), driven with xdotool and checked on screenshots:
#   1. the window "Purrl!" comes up and the cat runs to the pointer in it;
#   2. minimised, the window leaves screen and taskbar, the cat runs on the
#      desktop below an ordinary window that still gets its clicks, and the
#      tray icon is in the panel;
#   3. a double click on the tray icon brings the window back where it was
#      and leaves no cat on the desktop;
#   4. alt+F4 ends the program, which stores its settings with WindowPos;
#   5. a second start comes up where the window was;
#   6. SIGTERM ends it as a Close does, storing the settings again.
# Every step leaves a screenshot in the artifact folder.
#
#   run_e2e.sh PURRL_BINARY ARTIFACT_DIR [--compositor]
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: run_e2e.sh PURRL_BINARY ARTIFACT_DIR [--compositor]}
art=${2:?usage: run_e2e.sh PURRL_BINARY ARTIFACT_DIR [--compositor]}
compositor=0
[ "${3:-}" = --compositor ] && compositor=1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"

tools=(Xvfb openbox tint2 xdotool xdpyinfo xwininfo xprop xsetroot xmessage import convert)
[ $compositor = 1 ] && tools+=(picom)
e2e_need_tools "${tools[@]}"
e2e_fresh_run
home=$art/home
reg=$XDG_CONFIG_HOME/purrl/user.reg

# ---------------------------------------------------------------- helpers
step=0
shotno=0
last_shot=
xmessage_pid=

trap 'e2e_cleanup xmessage_pid' EXIT

# poll TENTHS CMD...: runs CMD every 0.1 s (plus its own time) until it
# succeeds or the time is up.
poll() {
  local _poll_n=$1 _poll_t0
  shift
  _poll_t0=$(date +%s%N)
  while :; do
    "$@" && return 0
    [ $((($(date +%s%N) - _poll_t0) / 100000000)) -ge "$_poll_n" ] && return 1
    sleep 0.1
  done
}

# Geometry once the window manager has stopped moving the window.
settled_geom() { settled 30 0.2 geom "$1"; }
near() { local d=$(($1 - $2)); [ ${d#-} -le "${3:-2}" ]; }

# changed IMG REF X Y W H -> "COUNT BBOX": how many pixels of the box differ
# from REF (an image, or a colour "#rrggbb") by more than a little in any
# channel, and their bounding box in screen coordinates (or "-").
changed() {
  local img=$1 ref=$2 x=$3 y=$4 w=$5 h=$6 g out n bb
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  g=${w}x${h}+${x}+${y}
  local refargs
  if [[ $ref == '#'* ]]; then refargs=(-size "${w}x${h}" "xc:$ref"); else refargs=("${ref}[$g]"); fi
  out=$(convert "${img}[$g]" +repage "${refargs[@]}" +repage -compose difference -composite \
    -separate -evaluate-sequence max -threshold 12% -bordercolor black -border 1 \
    -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null) || { echo "0 -"; return; }
  n=${out%% *}; bb=${out#* }
  if [ "$n" -gt 0 ] && [[ $bb =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
    echo "$n ${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] - 1 + x))+$((BASH_REMATCH[4] - 1 + y))"
  else
    echo "0 -"
  fi
}

start_purrl() {
  "$purrl" >>"$art/purrl-$1.log" 2>&1 &
  purrl_pid=$!
}
find_main_window() {
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
  [ -n "$main" ]
}

# Taskbar entries: managed clients without SKIP_TASKBAR, as "id name" lines.
taskbar_entries() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_STATE | grep -q SKIP_TASKBAR && continue
    echo "$id $(xprop -id "$id" WM_NAME | sed -n 's/^WM_NAME([^)]*) = //p')"
  done
}

# ---------------------------------------------------------------- session
session_args=()
[ $compositor = 1 ] && session_args=(--compositor)
e2e_start_desktop "${session_args[@]}"
screen_w=$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1]}')
screen_h=$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[2]}')
# On a busy machine the desktop may answer before the panel is up.
panel_window() { panel=$(xdotool search --class tint2 2>/dev/null | head -n1); [ -n "$panel" ]; }
poll 100 panel_window || fail "no panel (tint2) on the desktop within 10 s"
read -r _ panel_top _ _ <<<"$(geom "$panel")"
panel_top=${panel_top:-$((screen_h - 30))}
echo "display $DISPLAY ${screen_w}x$screen_h, panel from y=$panel_top, compositor=$compositor"

# The window's place for the whole run: right of centre, so that the desktop
# left of it is free for the desktop cat, and away from where openbox puts a
# new window (the centre) and where a lost placement ends up (the corner).
want_x=700 want_y=60 want_w=520 want_h=400

# ---------------------------------------------------------------- step 1
step=1
# The cat starts in the view's top-left corner; parking the pointer there
# keeps it there until it is told to run.
xdotool mousemove 0 0
start_purrl 1
find_main_window || { shot no-window; die "the window \"Purrl!\" did not appear within 15 s"; }
say "window $main"
xdotool windowsize "$main" $want_w $want_h windowmove "$main" $want_x $want_y
read -r gx gy gw gh <<<"$(settled_geom "$main")"
say "window client area at $gx,$gy ${gw}x$gh"
{ near "$gx" $want_x 30 && near "$gy" $want_y 30; } || fail "the window did not move to $want_x,$want_y: it is at $gx,$gy"
shot window-empty
empty=$art/window-empty.png
cp "$last_shot" "$empty"
# The view starts below the menu bar: the first row, going down the right
# edge, that differs from the bar's colour.
vx=$gx
vy=$(convert "${empty}[1x80+$((gx + gw - 4))+$gy]" txt:- 2>/dev/null | awk -F'[,: ]+' '
  NR == 2 { bar = $NF } NR > 4 && $NF != bar { print $2; exit }')
vy=$((gy + ${vy:-20}))
say "cat view starts at $vx,$vy"
# The cat is to sit at view (200,260): the pointer goes 10 px right of and
# 30 px below that.
cat_vx=200 cat_vy=260
p1x=$((vx + cat_vx + 10)) p1y=$((vy + cat_vy + 30))
box_x=$((p1x - 10 - 40)) box_y=$((p1y - 30 - 40)) box_w=112 box_h=112
xdotool mousemove $p1x $p1y
arrived() {
  peek
  read -r n bb <<<"$(changed "$art/peek.png" "$empty" $box_x $box_y $box_w $box_h)"
  [ "$n" -ge 60 ] || return 1
  [[ $bb =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  # Whole and at rest inside the box, not crossing its edge on the way in.
  local bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]} bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]}
  [ $bx -gt $box_x ] && [ $by -gt $box_y ] && [ $((bx + bw)) -lt $((box_x + box_w)) ] &&
    [ $((by + bh)) -lt $((box_y + box_h)) ]
}
if poll 120 arrived; then
  shot window-cat
  say "cat in the window at $bb ($n pixels changed), pointer at $p1x,$p1y"
else
  shot window-no-cat
  die "no cat came to the pointer at $p1x,$p1y in the window within 12 s (looked at $box_x,$box_y ${box_w}x$box_h)"
fi

# ---------------------------------------------------------------- step 2
step=2
# An ordinary window on the desktop left of Purrl!, low enough that the cat
# under it is still on the desktop when the window is back (also if it came
# back at the screen's corner).
xmessage -geometry 200x100+150+470 -buttons ok:0 "ordinary" 2>/dev/null &
xmessage_pid=$!
xm=$(timeout 10 xdotool search --sync --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1)
[ -n "$xm" ] || die "the ordinary window (xmessage) did not appear"
read -r mx my mw mh <<<"$(settled_geom "$xm")"
read -r el er et eb <<<"$(xprop -id "$xm" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)"
fx=$((mx - ${el:-0})) fy=$((my - ${et:-0})) fw=$((mw + ${el:-0} + ${er:-0})) fh=$((mh + ${et:-0} + ${eb:-0}))
say "ordinary window at $fx,$fy ${fw}x$fh (frame)"
taskbar_before=$(taskbar_entries)
echo "$taskbar_before" | grep -q ' "Purrl!"$' || fail "the window \"Purrl!\" is not in the taskbar while shown"

# The pointer goes where the cat's numbers put it on the desktop, in the
# same moment as the minimise, so that the cat is already at rest there.
pdx=$((cat_vx + 10)) pdy=$((cat_vy + 30))
xdotool mousemove $pdx $pdy windowminimize "$main"
if ! poll 50 unmapped "$main"; then
  shot still-shown
  fail "the minimised window is still on the screen after 5 s"
fi
# The desktop colour, sampled from a corner nothing covers.
peek
desk=$(pixel "$art/peek.png" 4 $((panel_top / 2)))
say "desktop colour $desk"
dbox_x=$((pdx - 10 - 48)) dbox_y=$((pdy - 30 - 48)) dbox_w=128 dbox_h=128
if cat_shows 60 60 "$desk" $dbox_x $dbox_y $dbox_w $dbox_h; then
  shot desktop-cat
  say "cat on the desktop at $bb ($n pixels), pointer at $pdx,$pdy"
  [[ $bb =~ ^([0-9]+)x([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -le 64 ] && [ "${BASH_REMATCH[2]}" -le 64 ] ||
    fail "what appeared on the desktop ($bb) is larger than a cat: the surface is not transparent"
  # The full-screen surface lets the desktop through everywhere else.
  read -r n bb <<<"$(changed "$last_shot" "$desk" 0 0 "$screen_w" $((dbox_y - 1)))"
  [ "$n" -eq 0 ] || fail "the desktop above the cat is covered ($n pixels at $bb): the surface is not transparent"
else
  shot desktop-no-cat
  fail "no cat on the desktop near the pointer at $pdx,$pdy within 6 s"
fi
taskbar_now=$(taskbar_entries)
if echo "$taskbar_now" | grep -q ' "Purrl!'; then
  fail "in desktop mode a Purrl! window is in the taskbar: $(echo "$taskbar_now" | grep Purrl | tr '\n' ' ')"
fi
# The panel, to be looked at: taskbar without Purrl!, tray icon at the right.
convert "${last_shot}[${screen_w}x$((screen_h - panel_top))+0+$panel_top]" +repage "$art/$(printf %02d $shotno)-panel.png" 2>/dev/null
tray=$(tray_icon_geom)
tray_present() { [ -n "$(tray_icon_geom)" ]; }
if [ -z "$tray" ] && poll 30 tray_present; then tray=$(tray_icon_geom); fi
if [ -z "$tray" ]; then
  fail "no tray icon of class purrl in the panel"
else
  read -r tx ty tw th <<<"$tray"
  colours=$(convert "${last_shot}[${tw}x${th}+${tx}+${ty}]" -unique-colors -format '%w' info: 2>/dev/null)
  say "tray icon at $tx,$ty ${tw}x$th, $colours colours"
  [ "${colours:-0}" -ge 4 ] || fail "the tray icon at $tx,$ty shows no picture ($colours colours)"
fi

# The cat runs under the middle of the ordinary window: none of its pixels
# may change meanwhile.
before=$art/ordinary-before.png
cp "$art/peek.png" "$before"
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2))
covered=0
hidden_polls=0
for _ in $(seq 60); do
  peek
  read -r n bb <<<"$(changed "$art/peek.png" "$before" $fx $fy $fw $fh)"
  if [ "$n" -gt 0 ]; then
    cp "$art/peek.png" "$art/ordinary-changed.png"
    last_shot=$art/ordinary-changed.png
    covered=1
    fail "the ordinary window's pixels changed at $bb ($n pixels) while the cat ran to it: the cat is drawn over it"
    break
  fi
  # Under the window once no cat is left on the desktop above it.
  read -r n _ <<<"$(changed "$art/peek.png" "$desk" $((fx - 40)) $((pdy - 60)) $((fw + 80)) $((fy - pdy + 58)))"
  if [ "$n" -eq 0 ]; then
    hidden_polls=$((hidden_polls + 1))
    [ $hidden_polls -ge 4 ] && break
  fi
  sleep 0.1
done
shot cat-under-ordinary
[ $covered = 1 ] || [ $hidden_polls -ge 4 ] || fail "the cat did not reach the ordinary window within the time"
# A click on the window's button must reach it through the desktop surface.
okx=$((mx + 18)) oky=$((my + mh - 18))
xdotool mousemove $okx $oky click 1
if ended 50 "$xmessage_pid"; then
  xmessage_pid=
  [ $rc = 0 ] || fail "the ordinary window ended with code $rc instead of 0 (its ok button)"
else
  shot click-lost
  fail "a click on the ordinary window's button at $okx,$oky did not reach it"
  kill "$xmessage_pid" 2>/dev/null
  wait "$xmessage_pid" 2>/dev/null
  xmessage_pid=
fi
# With the window gone, the cat it hid is in sight where it was.
if cat_shows 30 60 "$desk" $fx $fy $fw $fh; then
  shot cat-uncovered
  say "cat under the ordinary window at $bb"
  desk_cat=$bb
else
  shot no-cat-uncovered
  fail "no cat where the ordinary window was: it did not run under it"
  desk_cat=${fw}x${fh}+${fx}+${fy}
fi

# ---------------------------------------------------------------- step 3
step=3
if [ -n "$tray" ]; then
  xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click --repeat 2 --delay 80 1
  if poll 50 viewable "$main"; then
    read -r rx ry rw rh <<<"$(settled_geom "$main")"
    shot restored
    say "window back at $rx,$ry ${rw}x$rh"
    { near "$rx" "$gx" && near "$ry" "$gy" && near "$rw" "$gw" && near "$rh" "$gh"; } ||
      fail "the window came back at $rx,$ry ${rw}x$rh instead of where it was before minimising, $gx,$gy ${gw}x$gh"
    echo "$(taskbar_entries)" | grep -q ' "Purrl!"$' || fail "the restored window is not in the taskbar"
    # The desktop where the cat sat, and the whole band below both places
    # the window could be, hold the desktop's colour only.
    [[ $desk_cat =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    read -r n bb <<<"$(changed "$last_shot" "$desk" $((BASH_REMATCH[3] - 4)) $((BASH_REMATCH[4] - 4)) \
      $((BASH_REMATCH[1] + 8)) $((BASH_REMATCH[2] + 8)))"
    [ "$n" -eq 0 ] || fail "the desktop still shows the cat at $bb ($n pixels) after the window came back"
    band_y=$((gy + gh + 30))
    read -r n bb <<<"$(changed "$last_shot" "$desk" 0 $band_y $screen_w $((panel_top - band_y)))"
    [ "$n" -eq 0 ] || fail "the desktop is not clear below the window: $n pixels at $bb"
  else
    shot not-restored
    fail "a double click on the tray icon at $tx,$ty did not bring the window back"
    xdotool windowmap "$main" 2>/dev/null
    poll 30 viewable "$main"
  fi
else
  fail "no tray icon to double-click: the window is brought back by hand"
  xdotool windowmap "$main" 2>/dev/null
  poll 30 viewable "$main"
fi

# ---------------------------------------------------------------- step 4
step=4
read -r cx cy cw ch <<<"$(settled_geom "$main")"
read -r el er et eb <<<"$(xprop -id "$main" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)"
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --clearmodifiers alt+F4
if wait_exit 100; then
  shot closed
  say "exited with code $exit_code"
  [ "$exit_code" = 0 ] || fail "the program ended with code $exit_code after alt+F4"
else
  shot not-closed
  die "the program was still running 10 s after alt+F4 ($(close_seen "$main"))"
fi
viewable "$main" 2>/dev/null && fail "the window is still on the screen after the program ended"
# WindowPos holds the placement: flags, show command, minimised and
# maximised points, then the normal frame rectangle.
if [ ! -s "$reg" ]; then
  fail "no settings file $reg after Close"
else
  cp "$reg" "$art/user-after-close.reg"
  head -n1 "$reg" | grep -q '^REGEDIT4' || fail "$reg does not start with REGEDIT4"
  for key in WindowPos TravelDistance UpdateFrequency Factor BackgroundPicturePath KeepOnTop Color_00; do
    grep -q "^\"$key\"=" "$reg" || fail "$reg lacks \"$key\""
  done
  wp=$(sed -n 's/^"WindowPos"="\(.*\)"\r\{0,1\}$/\1/p' "$reg")
  say "WindowPos=$wp"
  IFS=, read -r _ _ _ _ _ _ wl wt wr wb <<<"$wp"
  fl=$((cx - ${el:-0})) ft=$((cy - ${et:-0}))
  { near "${wl:-x}" $fl && near "${wt:-x}" $ft && near $((wr - wl)) $((cw + el + er)) &&
    near $((wb - wt)) $((ch + et + eb)); } 2>/dev/null ||
    fail "WindowPos \"$wp\" is not the window's frame $fl,$ft $((cw + el + er))x$((ch + et + eb))"
fi

# ---------------------------------------------------------------- step 5
step=5
start_purrl 2
find_main_window || { shot no-window-again; die "the window \"Purrl!\" did not appear at the second start"; }
read -r sx sy sw sh <<<"$(settled_geom "$main")"
shot second-start
say "second start at $sx,$sy ${sw}x$sh"
{ near "$sx" "$cx" && near "$sy" "$cy" && near "$sw" "$cw" && near "$sh" "$ch"; } ||
  fail "the second start came up at $sx,$sy ${sw}x$sh, not where the window was closed, $cx,$cy ${cw}x$ch"

# ---------------------------------------------------------------- step 6
step=6
# A new place, so that the stored value shows that this run wrote it.
new_x=$((want_x - 100)) new_y=$((want_y + 50))
xdotool windowmove "$main" $new_x $new_y
read -r nx ny _ _ <<<"$(settled_geom "$main")"
{ near "$nx" $new_x 30 && near "$ny" $new_y 30; } || fail "the window did not move for the SIGTERM check: it is at $nx,$ny"
mtime=$(stat -c %Y.%N "$reg" 2>/dev/null || echo none)
shot before-sigterm
sleep 1  # so that a rewrite shows in a whole-second mtime too
kill -TERM "$purrl_pid"
if wait_exit 100; then
  say "exited with code $exit_code after SIGTERM"
  [ "$exit_code" = 0 ] || fail "the program ended with code $exit_code after SIGTERM instead of shutting down normally"
else
  shot sigterm-ignored
  die "the program was still running 10 s after SIGTERM"
fi
shot after-sigterm
if [ ! -s "$reg" ]; then
  fail "no settings file after SIGTERM"
else
  cp "$reg" "$art/user-after-sigterm.reg"
  [ "$(stat -c %Y.%N "$reg")" != "$mtime" ] || fail "SIGTERM did not rewrite $reg"
  wp=$(sed -n 's/^"WindowPos"="\(.*\)"\r\{0,1\}$/\1/p' "$reg")
  say "WindowPos=$wp"
  IFS=, read -r _ _ _ _ _ _ wl wt _ _ <<<"$wp"
  { near "${wl:-x}" $((nx - ${el:-0})) && near "${wt:-x}" $((ny - ${et:-0})); } 2>/dev/null ||
    fail "after SIGTERM WindowPos \"$wp\" is not the window's last place $((nx - el)),$((ny - et))"
fi

finish
