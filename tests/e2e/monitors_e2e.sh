#!/usr/bin/env bash
# Desktop mode on two monitors of different heights: 1920x1080 with a
# 1280x1024 one to its right, made with RandR 1.5 on one Xvfb root
# (`xrandr --setmonitor`), as Xvfb's Xinerama puts every head at 0,0. The
# root is their bounding box, 3200x1080; below the right monitor
# (x >= 1920, y >= 1024) no monitor shows anything. X11 cannot make a
# monitor with a negative origin, so that layout is not tried here.
# The cat settles at the bottom of the left monitor, then chases the pointer
# onto the bottom of the right one; screenshots sampled during the crossing must show no
# cat pixel in the uncovered area, and the cat must arrive. Back in the
# bottom-right corner of the left monitor the cat lies down whole.
#   monitors_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: monitors_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: monitors_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox xdotool xdpyinfo xrandr xsetroot import convert
e2e_fresh_run
trap e2e_cleanup EXIT

e2e_start_desktop --no-panel --size 3200x1080
# The root's own monitor becomes the left one; the right one has no output.
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null 2>&1
xrandr --setmonitor right 1280/338x1024/270+1920+0 none >/dev/null 2>&1
xrandr --listmonitors | tee "$art/monitors.txt"
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { fail "RandR did not make two monitors"; finish; }

# The pointer waits at the bottom of the left monitor, where the cat is to
# settle; the window is minimised, which puts the cat on the desktop.
xdotool mousemove 1700 1070
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
xdotool windowminimize "$main"
sleep 1
shot 00-start
desk=$(pixel "$art/00-start.png" 4 4)
echo "desktop colour $desk"

# Settled at the bottom of the left monitor (the target is 10 px left of and
# 30 px above the pointer).
cat_shows 100 60 "$desk" 1500 900 420 180 || { fail "no cat at the bottom of the left monitor"; finish; }
sleep 2
shot 01-settled-left
echo "cat at the bottom of the left monitor: $(changed "$art/01-settled-left.png" "$desk" 1500 900 420 180)"

# The chase onto the bottom of the right monitor, sampled all the way: the
# straight line there runs below the right monitor's bottom edge.
xdotool mousemove 3000 1000
arrived=0
cross_the_gap 80 "$desk" 2880 880 300 144 && arrived=1
echo "samples taken: $i"
[ $arrived = 1 ] || fail "the cat did not arrive at the pointer on the right monitor"

# Back to the bottom-right corner of the left monitor: the cat lies down
# there whole, nothing of it beyond the left monitor's right edge.
xdotool mousemove 1915 1075
whole=0
for _ in $(seq 150); do
  shot peek
  read -r n _ <<<"$(changed "$art/peek.png" "$desk" 1840 980 80 100)"
  read -r m bb <<<"$(changed "$art/peek.png" "$desk" 1920 900 200 180)"
  if [ "$n" -ge 60 ] && [ "$m" -eq 0 ]; then whole=1; break; fi
  sleep 0.1
done
sleep 1
shot 02-corner
read -r n _ <<<"$(changed "$art/02-corner.png" "$desk" 1840 980 80 100)"
read -r m bb <<<"$(changed "$art/02-corner.png" "$desk" 1920 900 200 180)"
echo "in the corner: $n cat pixels on the left monitor, $m beyond its edge"
{ [ $whole = 1 ] && [ "$n" -ge 60 ] && [ "$m" -eq 0 ]; } ||
  fail "the cat in the left monitor's corner is not whole ($m pixels beyond its edge, box $bb)"
# Only the samples that showed a fault, the first and the last are kept.
ls "$art"/crossing-*.png | sed '1d;$d' | while read -r f; do
  grep -qF "$(basename "$f" .png)" <<<"${failures[*]:-}" || rm -f "$f"
done
rm -f "$art/peek.png"
finish
