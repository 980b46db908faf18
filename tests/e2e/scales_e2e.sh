#!/usr/bin/env bash
# The cat at display scales other than 1, in the window and on the desktop.
#   scales_e2e.sh PURRL_BINARY ARTIFACT_DIR fractional|mixed|mixed_reversed [--compositor]
# fractional: one 1920x1080 monitor at QT_SCALE_FACTOR=1.5; the art is drawn
#   at 2, so every art pixel is a 2x2 block of screen pixels.
# mixed: 1920x1080 at scale 1 with a 1280x1024 monitor at scale 2 to its
#   right (RandR 1.5 monitors on one Xvfb root, QT_SCREEN_SCALE_FACTORS); the
#   cat window on the right monitor and the desktop cat there are drawn at 2,
#   on the left monitor at 1, and the cat crossing between them never shows
#   where no monitor does (x >= 1920, y >= 1024).
# mixed_reversed: the same monitors, the left one at 2 and the right one at
#   1 (a high-density laptop left of a plain monitor); the window stays on
#   the left one.
# With --compositor picom runs (the translucent desktop surface instead of
# the shape mask).
# Each check: the cat settles near the pointer, its size is the one of the
# art's scale there, and it is crisp (the picture is made of equal k x k
# blocks). Xvfb has no physical sizes or hot-plugging of scales: the scales
# are the toolkit's, set by the environment.
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: scales_e2e.sh PURRL_BINARY ARTIFACT_DIR fractional|mixed}
art=${2:?usage: scales_e2e.sh PURRL_BINARY ARTIFACT_DIR fractional|mixed}
mode=${3:?usage: scales_e2e.sh PURRL_BINARY ARTIFACT_DIR fractional|mixed}
session_args=(--no-panel)
[ "${4:-}" = --compositor ] && session_args+=(--compositor)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox xdotool xdpyinfo xrandr xsetroot import convert
[ "${4:-}" = --compositor ] && e2e_need_tools picom
e2e_fresh_run
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
trap e2e_cleanup EXIT
# changed IMG BASE X Y W H -> "COUNT WxH+X+Y" of pixels differing from BASE,
# a colour or a picture of the same screen without the cat (the box
# relative to the area).
changed() {
  local g=${5}x${6}+${3}+${4} base
  case $2 in
    '#'*) base=(-size "${5}x${6}" "xc:$2") ;;
    *) base=("${2}[$g]" +repage) ;;
  esac
  convert "${1}[$g]" +repage "${base[@]}" -compose difference -composite \
    -separate -evaluate-sequence max -threshold 12% \
    -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null || echo "0 -"
}
# crisp IMG K X Y W H: whether the area is made of equal K x K blocks at
# some alignment (shrinking by K and growing back changes nothing).
crisp() {
  local img=$1 k=$2 x=$3 y=$4 w=$(($5 / $2 * $2)) h=$(($6 / $2 * $2)) ox oy d
  for ox in $(seq 0 $((k - 1))); do
    for oy in $(seq 0 $((k - 1))); do
      d=$(convert "${img}[${w}x${h}+$((x + ox))+$((y + oy))]" +repage \
        \( +clone -sample "$((w / k))x$((h / k))!" -sample "${w}x${h}!" \) \
        -compose difference -composite -format '%[fx:round(maxima*255)]' info: 2>/dev/null)
      [ "$d" = 0 ] && return 0
    done
  done
  return 1
}
# settle NAME COLOUR X Y W H: waits (up to 40 s) until the cat is in the
# area and has stopped, then keeps a screenshot NAME; prints "COUNT BOX".
settle() {
  local name=$1 colour=$2 n bb last= same=0
  for _ in $(seq 200); do
    shot peek
    read -r n bb <<<"$(changed "$art/peek.png" "$colour" "$3" "$4" "$5" "$6")"
    if [ "$n" -ge 60 ]; then
      [ "$bb" = "$last" ] && same=$((same + 1)) || same=0
      last=$bb
      [ $same -ge 4 ] && break
    fi
    sleep 0.2
  done
  cp "$art/peek.png" "$art/$name.png"
  echo "$n $bb"
}
# check WHAT IMG COLOUR AX AY AW AH K: the cat settled in the area is near
# the pointer, of the size of scale K and crisp at K.
check() {
  local what=$1 img=$2 colour=$3 ax=$4 ay=$5 aw=$6 ah=$7 k=$8 n bb bw bh bx by
  read -r n bb <<<"$(changed "$img" "$colour" "$ax" "$ay" "$aw" "$ah")"
  if [ "$n" -lt 60 ] || [ "$bb" = - ]; then
    fail "$what: no cat near the pointer ($n pixels)"
    return
  fi
  IFS='x+' read -r bw bh bx by <<<"$bb"
  bx=$((ax + bx)) by=$((ay + by))
  echo "$what: cat ${bw}x${bh} at $bx,$by ($n pixels), art scale $k"
  # The cat's box is 32 art pixels square; what it draws fills most of it.
  if [ "$bw" -gt $((32 * k)) ] || [ "$bh" -gt $((32 * k)) ] || [ "$bw" -le $((32 * (k - 1))) ]; then
    fail "$what: a cat ${bw}x${bh} is not the size of art scale $k"
  fi
  crisp "$img" "$k" $((bx - k)) $((by - k)) $((bw + 2 * k)) $((bh + 2 * k)) ||
    fail "$what: the cat's pixels are not equal ${k}x${k} blocks"
}

case $mode in
  fractional) size=1920x1080 ;;
  mixed | mixed_reversed) size=3200x1080 ;;
  *) echo "scales_e2e.sh: unknown mode $mode" >&2; exit 2 ;;
esac
e2e_start_desktop "${session_args[@]}" --size "$size"
left_k=2 right_k=2
if [ "$mode" != fractional ]; then
  xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null 2>&1
  xrandr --setmonitor right 1280/338x1024/270+1920+0 none >/dev/null 2>&1
  xrandr --listmonitors | tee "$art/monitors.txt"
  [ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { fail "RandR did not make two monitors"; finish; }
  if [ "$mode" = mixed ]; then left_k=1; else right_k=1; fi
  export QT_SCREEN_SCALE_FACTORS="left=$left_k;right=$right_k"
else
  export QT_SCALE_FACTOR=1.5
fi

xdotool mousemove 5 5
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
sleep 1

# Window mode: the window (on the scale-2 monitor in the mixed runs), the
# pointer right of its middle; the view's picture without the cat is the
# first shot, taken while the cat is still at the top left.
case $mode in
  mixed) xdotool windowmove "$main" 1960 20; sleep 1 ;;
  mixed_reversed) xdotool windowmove "$main" 100 50; sleep 1 ;;
esac
eval "$(xdotool getwindowgeometry --shell "$main")"
px=$((X + WIDTH / 2 + 160)) py=$((Y + HEIGHT / 2 + 60))
shot 00-window
xdotool mousemove "$px" "$py"
echo "window at $X,$Y ${WIDTH}x$HEIGHT, pointer $px,$py"
settle 01-window "$art/00-window.png" $((px - 160)) $((py - 160)) 200 180 >/dev/null
check "window" "$art/01-window.png" "$art/00-window.png" $((px - 160)) $((py - 160)) 200 180 2

# Desktop mode.
xdotool windowminimize "$main"
sleep 1
shot 02-desktop
desk=$(pixel "$art/02-desktop.png" 4 4)
if [ "$mode" != fractional ]; then
  # On the left monitor, then across to the right one.
  xdotool mousemove 1700 1000
  settle 03-desktop-left "$desk" 1500 800 260 240 >/dev/null
  check "desktop, left monitor" "$art/03-desktop-left.png" "$desk" 1500 800 260 240 $left_k
  xdotool mousemove 2900 900
  cross_the_gap 150 "$desk" 2700 700 260 240 ||
    fail "the cat did not arrive at the pointer on the right monitor"
  settle 04-desktop-right "$desk" 2700 700 260 240 >/dev/null
  check "desktop, right monitor" "$art/04-desktop-right.png" "$desk" 2700 700 260 240 $right_k
  ls "$art"/crossing-*.png | sed '1d;$d' | while read -r f; do
    grep -qF "$(basename "$f" .png)" <<<"${failures[*]:-}" || rm -f "$f"
  done
else
  xdotool mousemove 1400 800
  settle 03-desktop "$desk" 1200 600 260 240 >/dev/null
  check "desktop" "$art/03-desktop.png" "$desk" 1200 600 260 240 2
fi
rm -f "$art/peek.png"
finish
