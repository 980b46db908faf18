#!/usr/bin/env bash
# Desktop mode next to a panel, without a compositor or with one
# (--compositor: picom): the cat settles with
# the pointer on the taskbar (tint2 at the bottom of the screen), and the
# panel stays above the desktop surface: no pixel of the panel's empty
# middle differs from how it looked before the program started, while the
# cat shows on the desktop right above it. The X server stacks the surface
# below the panel, and so does the window manager's list where the window
# manager manages the surface (with a compositor).
#   panel_e2e.sh PURRL_BINARY ARTIFACT_DIR [--compositor]
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: panel_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: panel_e2e.sh PURRL_BINARY ARTIFACT_DIR}
session_args=()
[ "${3:-}" = --compositor ] && session_args=(--compositor)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xwininfo xprop xsetroot import convert compare
[ ${#session_args[@]} -gt 0 ] && e2e_need_tools picom
e2e_fresh_run
trap e2e_cleanup EXIT
# differing A B X Y W H -> number of pixels of the area that differ.
differing() {
  local g=${5}x${6}+${3}+${4}
  compare -metric AE "${1}[$g]" "${2}[$g]" null: 2>&1 | cut -d' ' -f1
}

e2e_start_desktop "${session_args[@]}" --size 1280x800
panel=$(xdotool search --class tint2 2>/dev/null | head -n1)
[ -n "$panel" ] || { fail "no panel"; finish; }
eval "$(xwininfo -id "$panel" | awk '/Absolute upper-left X/{print "px="$4} /Absolute upper-left Y/{print "py="$4}
  /Width:/{print "pw="$2} /Height:/{print "ph="$2}')"
echo "panel at ${pw}x${ph}+${px}+${py}"
[ "$py" -gt 600 ] || { fail "the panel is not at the bottom (y $py)"; finish; }

# The pointer rests on the middle of the taskbar, where the panel is empty.
xdotool mousemove 640 $((py + ph / 2))
sleep 0.5
shot 00-panel-before
desk=$(pixel "$art/00-panel-before.png" 4 4)
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
xdotool windowminimize "$main"

# The cat arrives just above the panel (the part of it over the panel is
# hidden behind it).
cat_shows 150 20 "$desk" 540 $((py - 48)) 200 48 || { fail "no cat on the desktop above the panel"; finish; }

surface=$(xdotool search --name '^Purrl! desktop$' 2>/dev/null | head -n1)
[ -n "$surface" ] || fail "no desktop surface window"
if [ -n "$surface" ]; then
  xprop -id "$surface" _NET_WM_WINDOW_TYPE _NET_WM_STATE | tee "$art/surface-props.txt"
  # Without a compositor the surface is not managed: only the X server's
  # stacking holds it. Managed, the window manager's list says it too.
  if xwininfo -id "$surface" | grep -q 'Override Redirect State: yes'; then
    echo "the surface is not managed by the window manager"
  else
    # Bottom to top: the surface comes before the panel.
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
    echo "stacking: $stacking" >"$art/stacking.txt"
    # shellcheck disable=SC2086
    sp=$(index_of "$surface" $stacking); pp=$(index_of "$panel" $stacking)
    echo "stacking position: surface $sp, panel $pp"
    { [ "$sp" -ge 0 ] && [ "$pp" -ge 0 ] && [ "$sp" -lt "$pp" ]; } ||
      fail "the window manager does not stack the surface below the panel (surface $sp, panel $pp)"
  fi
  # The X server's own order, top first, of the root's children that hold
  # each (a frame, or the window itself).
  toplevel() {
    local w=$1 p
    for _ in 1 2 3 4 5 6 7 8; do
      p=$(xwininfo -id "$w" -children | awk '/Parent window id/{print $4}')
      [ $((p)) = $((root)) ] && { echo "$w"; return; }
      w=$p
    done
  }
  root=$(xwininfo -root | awk '/Window id/{print $4}')
  order=$(xwininfo -root -children | awk '/^ +0x/{print $1}')
  # shellcheck disable=SC2086
  st=$(index_of "$(toplevel "$surface")" $order); pt=$(index_of "$(toplevel "$panel")" $order)
  echo "server stacking, top first: surface $st, panel $pt" | tee -a "$art/stacking.txt"
  { [ "$st" -ge 0 ] && [ "$pt" -ge 0 ] && [ "$st" -gt "$pt" ]; } ||
    fail "the surface is not stacked below the panel (surface $st, panel $pt, top first)"
fi

# For 8 s the cat sits, washes and falls asleep there: no sample changes the
# panel's middle, while the cat shows above it.
for i in $(seq -w 1 16); do
  shot "sample-$i"
  d=$(differing "$art/00-panel-before.png" "$art/sample-$i.png" 440 "$py" 400 "$ph")
  [ "$d" = 0 ] || fail "sample $i: $d pixels of the panel changed (screenshot sample-$i.png)"
  read -r n _ <<<"$(changed "$art/sample-$i.png" "$desk" 540 $((py - 48)) 200 48)"
  [ "$n" -ge 20 ] || fail "sample $i: no cat above the panel"
  sleep 0.5
done
shot 01-asleep-by-the-panel
# Only the samples that showed a fault, the first and the last are kept.
ls "$art"/sample-*.png | sed '1d;$d' | while read -r f; do
  grep -qF "$(basename "$f")" <<<"${failures[*]:-}" || rm -f "$f"
done
rm -f "$art/peek.png"
finish
