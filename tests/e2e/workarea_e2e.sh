#!/usr/bin/env bash
# Desktop mode within the monitors' work areas: two RandR monitors of
# different heights (1920x1080, and 1280x1024 to its right, so that below
# the right one no monitor shows anything) with tint2 at the foot of each.
# The cat settles at the bottom of the left monitor with the pointer on its
# panel, then chases the pointer onto the right monitor's panel. In every
# screenshot of the way, and in the surface's own shape (the cat's painted
# pixels, without a compositor), no cat pixel lies outside the work areas:
# none where no monitor shows anything, none behind a panel. Then a panel
# that reserves more (its strut changed) is followed: the cat keeps above
# the new edge.
#   workarea_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: workarea_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: workarea_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xrandr xprop xwininfo xsetroot import convert
e2e_fresh_run
trap e2e_cleanup EXIT

e2e_start_desktop --size 3200x1080
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null 2>&1
xrandr --setmonitor right 1280/338x1024/270+1920+0 none >/dev/null 2>&1
xrandr --listmonitors | tee "$art/monitors.txt"
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { fail "RandR did not make two monitors"; finish; }

# tint2 puts a panel at the foot of each monitor, each reserving its own.
panel_top() { # X: the top of the panel whose strut covers column X
  local w s
  for w in $(xdotool search --class tint2 2>/dev/null); do
    s=$(xprop -id "$w" _NET_WM_STRUT_PARTIAL 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$s" ] || continue
    IFS=, read -r _ _ _ b _ _ _ _ _ _ bs be <<<"$s"
    [ "$1" -ge "$bs" ] && [ "$1" -le "$be" ] && { echo $((1080 - b)); return 0; }
  done
  return 1
}
panels_ready() { panel_top 100 >/dev/null && panel_top 3100 >/dev/null; }
poll 50 panels_ready || { fail "tint2 did not put a panel at the foot of each monitor"; finish; }
left_top=$(panel_top 100)
right_top=$(panel_top 3100)
echo "panels start at y $left_top (left) and $right_top (right)" | tee "$art/panels.txt"
xprop -root _NET_WORKAREA | tee -a "$art/panels.txt"

# shown X Y W H: the rectangle lies within the work areas: the left one's,
# the right one's, or across the seam above both panels and the gap.
shown() {
  local x=$1 y=$2 r=$(($1 + $3)) b=$(($2 + $4)) low
  low=$((left_top < right_top ? left_top : right_top))
  { [ "$x" -ge 0 ] && [ "$y" -ge 0 ]; } || return 1
  { [ "$r" -le 1920 ] && [ "$b" -le "$left_top" ]; } && return 0
  { [ "$x" -ge 1920 ] && [ "$r" -le 3200 ] && [ "$b" -le "$right_top" ]; } && return 0
  { [ "$r" -le 3200 ] && [ "$b" -le "$low" ]; } && return 0
  return 1
}
# The surface's shape (the cat's pixels) as "W H X Y" on the screen, or
# nothing: the bounds of the shapes of all its windows (the surface is a few
# small windows where the cat is painted).
shape() {
  local w
  for w in $(xdotool search --name '^Purrl! desktop$' 2>/dev/null); do
    xwininfo -shape -id "$w" 2>/dev/null
  done | awk '
    /Absolute upper-left X/ { ax = $NF }
    /Absolute upper-left Y/ { ay = $NF }
    /Map State/ { mapped = ($NF == "IsViewable") }
    /Window shape extents/ {
      split($NF, p, /[x+]/)
      if (mapped && p[1] > 0 && p[2] > 0) {
        l = ax + p[3]; t = ay + p[4]; r = l + p[1]; b = t + p[2]
        if (!n++ || l < L) L = l; if (n == 1 || t < T) T = t
        if (n == 1 || r > R) R = r; if (n == 1 || b > B) B = b
      }
    }
    END { if (n) print R - L, B - T, L, T }'
}
# check NAME: the screenshot NAME shows no cat pixel where no monitor shows
# anything, and the cat's shape lies within the work areas.
check() {
  local n bb
  read -r n bb <<<"$(changed "$art/$1.png" "$desk" 1920 1024 1280 56)"
  [ "$n" -eq 0 ] || fail "$1: $n cat pixels (box $bb within it) where no monitor shows anything"
  shape_shown "$1"
}
# shape_shown NAME: the cat's shape, as the sample NAME was taken, lies
# within the work areas.
shape_shown() {
  local w h x y
  read -r w h x y <<<"$(shape)"
  if [ -n "${w:-}" ] && [ "$w" -gt 0 ] && [ "$w" -lt 400 ]; then
    shown "$x" "$y" "$w" "$h" || fail "$1: the cat's pixels ${w}x${h}+${x}+${y} reach outside the work areas"
  fi
}

xdotool mousemove 1600 1079
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
xdotool windowminimize "$main"
surface=
for _ in $(seq 50); do
  surface=$(xdotool search --name '^Purrl! desktop$' 2>/dev/null | head -n1)
  [ -n "$surface" ] && break
  sleep 0.1
done
[ -n "$surface" ] || { fail "no desktop surface window"; finish; }
xwininfo -id "$surface" | grep -q 'Override Redirect State: yes' ||
  echo "note: the surface is managed; its shape is not looked at"
sleep 0.5
shot 00-start
desk=$(pixel "$art/00-start.png" 4 4)
echo "desktop colour $desk"

# Settled right above the left monitor's panel, with the pointer on it.
cat_shows 150 60 "$desk" 1400 $((left_top - 60)) 400 60 || { fail "no cat above the left monitor's panel"; finish; }
sleep 2
shot 01-settled-left
check 01-settled-left
read -r w h x y <<<"$(shape)"
echo "asleep above the left panel: shape ${w}x${h}+${x}+${y}"
[ $((y + h)) -le "$left_top" ] || fail "the cat asleep reaches behind the left panel (bottom $((y + h)), panel at $left_top)"

# The chase from the bottom row of the taller monitor onto the right one's
# panel, sampled all the way.
xdotool mousemove 3150 1023
crossing_sample() { shape_shown "$1"; }
arrived=0
cross_the_gap 80 "$desk" 2900 $((right_top - 80)) 300 80 && arrived=1
echo "samples taken: $i"
[ $arrived = 1 ] || fail "the cat did not arrive above the right monitor's panel"
sleep 2
shot 02-settled-right
check 02-settled-right

# The left panel now reserves 130 pixels (as a panel that grows would):
# the cat sent back there keeps above the new edge.
lp=
for wdw in $(xdotool search --class tint2 2>/dev/null); do
  xprop -id "$wdw" _NET_WM_STRUT_PARTIAL | grep -q ', 0, 1919$' && lp=$wdw
done
[ -n "$lp" ] || { fail "the left panel's window was not found"; finish; }
xprop -id "$lp" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 130, 0, 0, 0, 0, 0, 0, 0, 1919"
left_top=950
xdotool mousemove 1600 1079
back=0
cat_shows 150 60 "$desk" 1400 $((left_top - 60)) 400 60 && back=1
sleep 2
shot 03-above-the-grown-panel
read -r w h x y <<<"$(shape)"
echo "asleep above the grown panel: shape ${w:-?}x${h:-?}+${x:-?}+${y:-?}"
{ [ $back = 1 ] && [ -n "${y:-}" ] && [ $((y + h)) -le $left_top ]; } ||
  fail "the cat does not keep above the grown panel (bottom $((${y:-0} + ${h:-0})), edge at $left_top)"
# Only the samples that showed a fault, the first and the last are kept.
ls "$art"/crossing-*.png | sed '1d;$d' | while read -r f; do
  grep -qF "$(basename "$f" .png)" <<<"${failures[*]:-}" || rm -f "$f"
done
rm -f "$art/peek.png"
finish
