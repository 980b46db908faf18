#!/usr/bin/env bash
# Start and exit as a person meets them in the first days, on a real X
# desktop (Xvfb, openbox, tint2), each start from the store a first run
# leaves (shown, closed with Ctrl+Q) with one thing changed:
#   1. Keep on top stored: the window on top with its menu bar and view (the
#      cat drawn), also after a trip to desktop mode and back;
#   2. a minimised stored placement, and --desktop with a normal one: the
#      start goes straight to desktop mode, and the window comes back from
#      the tray where it was;
#   3. the place over restarts at scale 2 and then 1: the stored WindowPos
#      and the frame on the screen stay where they were;
#   4. Ctrl+Q after a menu closed with Escape and after the Sound dialog.
#   lifecycle_e2e.sh PURRL_BINARY WORK_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

purrl=${1:?usage: lifecycle_e2e.sh PURRL_BINARY WORK_DIR}
work=${2:?usage: lifecycle_e2e.sh PURRL_BINARY WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox tint2 xdotool xdpyinfo xprop xsetroot xwininfo import convert
art=$work
e2e_fresh_run
work=$art
reg=$XDG_CONFIG_HOME/purrl/user.reg
trap e2e_cleanup EXIT

out=$("$here/xsession.sh" start) || { fail "the X desktop did not start"; finish; }
read -r DISPLAY session_pidfile <<<"$out"
export DISPLAY
panel_top=$(($(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[2]}') - 40))

# set_value NAME TEXT: one stored value replaced (the first run stored all).
set_value() { sed -i "s|^\"$1\"=.*|\"$1\"=$2|" "$reg"; }
window() { xdotool search --name '^Purrl!$' 2>/dev/null | head -1; }
gone() { ! kill -0 "$purrl_pid" 2>/dev/null; }
# start NAME [ARGS...]: the program, and $main once its window is made.
start() {
  local name=$1
  shift
  "$purrl" "$@" >>"$work/purrl-$name.log" 2>&1 &
  purrl_pid=$!
  main=
  for _ in $(seq 150); do
    main=$(window)
    [ -n "$main" ] && return 0
    sleep 0.1
  done
  fail "$name: no window \"Purrl!\""
  return 1
}
shown() { poll 100 viewable "$main" || { fail "$1: the window did not come up"; return 1; }; }
quit_ctrl_q() {
  xdotool windowactivate --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  poll 30 gone || { shot "$1-ctrl-q"; fail "$1: still running 3 s after Ctrl+Q"; kill "$purrl_pid"; }
  wait "$purrl_pid"
  purrl_pid=
}
# The stored normal rectangle as "x y w h".
stored_rect() {
  local l t r b
  IFS=, read -r _ _ _ _ _ _ l t r b <<<"$(window_pos)"
  echo "$l $t $((r - l)) $((b - t))"
}
# The cat window and the menu bar: the frame's two native children.
children() { xwininfo -tree -id "$1" 2>/dev/null | grep -c '("purrl" "purrl")'; }
# Pure white pixels of the client below the menu bar: the cat's body.
cat_pixels() {
  local x y w h
  read -r x y w h <<<"$(geom "$1")"
  import -window root -crop "${w}x$((h - 24))+$x+$((y + 24))" "$work/cat.png" 2>/dev/null
  convert "$work/cat.png" -fill black +opaque '#ffffff' -fill white -opaque '#ffffff' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}
# The pointer over the cat window, a little apart from the cat, so it runs.
tease() {
  local x y w h
  read -r x y w h <<<"$(geom "$1")"
  xdotool mousemove $((x + w / 3)) $((y + h / 2))
  sleep 1.5
  xdotool mousemove $((x + w * 2 / 3)) $((y + h / 2))
  sleep 1.5
}
# Desktop mode: the window made, minimised and hidden, and so it stays.
in_desktop_mode() {
  poll 100 unmapped "$main" || return 1
  sleep 1.5
  unmapped "$main"
}
# Back from desktop mode with a double click on the tray icon.
restore_from_tray() {
  local tx ty tw th
  read -r tx ty tw th <<<"$(tray_icon_geom)"
  [ -n "$tx" ] || { fail "$1: no tray icon"; return 1; }
  xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click --repeat 2 --delay 80 1
  poll 50 viewable "$main" || { shot "$1-not-restored"; fail "$1: the tray did not bring the window back"; return 1; }
}

# ------------------------------------------------------------ the first run
e2e_first_run "$purrl" || finish
echo "after the first run: WindowPos=$(window_pos)"

# ------------------------------------------------------------ 1. on top
cp "$work/first.reg" "$reg"
set_value KeepOnTop dword:00000001
if start on-top && shown on-top; then
  sleep 0.5
  xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "on top: the window is not above"
  [ "$(children "$main")" -ge 2 ] || fail "on top: the window lost its menu bar and view ($(children "$main") children)"
  tease "$main"
  n=$(cat_pixels "$main")
  shot on-top
  echo "on top: $n cat pixels"
  [ "$n" -ge 40 ] || fail "on top: no cat in the window ($n white pixels)"
  # Minimised (out of the topmost layer), and back: on top again, whole.
  xdotool windowminimize "$main"
  if in_desktop_mode && restore_from_tray on-top; then
    sleep 1
    xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
      fail "on top: the window came back from desktop mode not above"
    [ "$(children "$main")" -ge 2 ] || fail "on top: back from desktop mode without its menu bar and view"
    tease "$main"
    n=$(cat_pixels "$main")
    shot on-top-restored
    [ "$n" -ge 40 ] || fail "on top: no cat in the window back from desktop mode ($n white pixels)"
  else
    fail "on top: minimising did not go to desktop mode and back"
  fi
  quit_ctrl_q on-top
fi

# ------------------------------------------------------------ 2. desktop mode at start
cp "$work/first.reg" "$reg"
wp=$(window_pos)
set_value WindowPos "\"${wp%%,*},2,${wp#*,*,}\""
if start minimised; then
  if in_desktop_mode; then
    # The window comes back from the tray where it was left.
    if restore_from_tray minimised; then
      got=$(settled_frame "$main")
      [ "$got" = "$(stored_rect)" ] ||
        fail "minimised: the window came back at $got, not where it was stored, $(stored_rect)"
      quit_ctrl_q minimised
      [ "$(stored_rect)" = "$(IFS=, read -r _ _ _ _ _ _ l t r b <<<"$wp"; echo "$l $t $((r - l)) $((b - t))")" ] ||
        fail "minimised: WindowPos moved from \"$wp\" to \"$(window_pos)\""
    fi
  else
    shot minimised-shown
    fail "minimised: a minimised stored placement did not start in desktop mode ($(xprop -id "$main" WM_STATE | grep 'window state'))"
  fi
  [ -n "$purrl_pid" ] && { kill "$purrl_pid"; wait "$purrl_pid"; purrl_pid=; }
fi

cp "$work/first.reg" "$reg"
if start desktop --desktop; then
  if in_desktop_mode; then
    kill "$purrl_pid"
    wait "$purrl_pid"
    purrl_pid=
    case $(window_pos) in
      *,2,-1,-1,-1,-1,*) ;;
      *) fail "--desktop: the stored WindowPos \"$(window_pos)\" is not minimised" ;;
    esac
  else
    shot desktop-shown
    fail "--desktop: with a placement stored the start did not go to desktop mode"
    kill "$purrl_pid"
    wait "$purrl_pid"
    purrl_pid=
  fi
fi

# ------------------------------------------------------------ 3. the place over restarts
cp "$work/first.reg" "$reg"
for scale in 2 1; do
  before=
  for i in 1 2 3 4; do
    QT_SCALE_FACTOR=$scale start "scale$scale-$i" || break
    shown "scale $scale start $i" || break
    got=$(settled_frame "$main")
    want=$(stored_rect)
    quit_ctrl_q "scale$scale-$i"
    echo "scale $scale start $i: frame $got (device pixels), stored \"$(window_pos)\""
    # At scale 1 the frame on the screen is the stored one; from the second
    # start at a scale on, the store does not change.
    [ "$scale" = 1 ] && [ "$got" != "$want" ] &&
      fail "scale 1 start $i: the frame is at $got, not where it was stored, $want"
    [ -n "$before" ] && [ "$(window_pos)" != "$before" ] &&
      fail "scale $scale start $i: WindowPos moved from \"$before\" to \"$(window_pos)\""
    before=$(window_pos)
  done
done

# ------------------------------------------------------------ 4. Ctrl+Q
cp "$work/first.reg" "$reg"
if start menu && shown menu; then
  read -r x y _ _ <<<"$(geom "$main")"
  xdotool windowactivate --sync "$main" 2>/dev/null
  xdotool mousemove $((x + 15)) $((y + 9)) click 1   # "Cat" in the menu bar
  sleep 0.5
  xdotool key Escape
  sleep 0.3
  quit_ctrl_q "after the menu"
fi
cp "$work/first.reg" "$reg"
if start sound && shown sound; then
  read -r x y w h <<<"$(geom "$main")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  sleep 0.5
  xdotool key o   # "S&ound..."
  dlg=
  for _ in $(seq 50); do
    dlg=$(xdotool search --onlyvisible --name '^Sound$' 2>/dev/null | head -1)
    [ -n "$dlg" ] && break
    sleep 0.1
  done
  if [ -n "$dlg" ]; then
    read -r x y w h <<<"$(geom "$dlg")"
    xdotool mousemove $((x + w * 153 / 189)) $((y + h * 15 / 131)) click 1   # OK
    poll 30 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Sound\$' 2>/dev/null)\" ]" ||
      fail "the Sound dialog did not close on OK"
    sleep 0.3
    quit_ctrl_q "after the Sound dialog"
  else
    shot sound-missing
    fail "the Sound dialog did not open"
    kill "$purrl_pid"
    wait "$purrl_pid"
    purrl_pid=
  fi
fi
finish
