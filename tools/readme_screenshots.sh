#!/usr/bin/env bash
# Takes the README's two screenshots on a throw-away X desktop (Xvfb,
# openbox, tint2 from tests/e2e/xsession.sh): the cat in its window, and the
# cat on the desktop in desktop mode with the tray icon in the panel. Saved
# small (PNG with a reduced palette) as docs/images/window.png and
# docs/images/desktop.png.
#   tools/readme_screenshots.sh PURRL_BINARY [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
purrl=$(realpath "${1:?usage: readme_screenshots.sh PURRL_BINARY [OUT_DIR]}")
out=$(realpath -m "${2:-$here/../docs/images}")
mkdir -p "$out"
work=$(mktemp -d /tmp/purrl-shots.XXXXXX)
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

purrl_pid=
xm_pid=
session=
cleanup() {
  [ -n "$purrl_pid" ] && kill "$purrl_pid" 2>/dev/null
  [ -n "$xm_pid" ] && kill "$xm_pid" 2>/dev/null
  [ -n "$session" ] && "$here/../tests/e2e/xsession.sh" stop "$session"
  rm -rf "$work"
}
trap cleanup EXIT

read -r DISPLAY session <<<"$(XSESSION_DESKTOP_COLOR='#4a7a9c' "$here/../tests/e2e/xsession.sh" start --size 1280x800)"
export DISPLAY
xdotool mousemove 0 0
"$purrl" >"$work/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' | head -1)
xdotool windowsize "$main" 860 620 windowmove "$main" 200 60
sleep 1
# Frame geometry (decoration included), for the crop.
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/{print "cx=" $NF} /Absolute upper-left Y/{print "cy=" $NF}
  /Width:/{print "cw=" $NF} /Height:/{print "ch=" $NF}')"
read -r el er et eb <<<"$(xprop -id "$main" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)"
# The cat goes to the rug in the middle of the room's floor.
xdotool mousemove $((cx + cw / 2 - 60)) $((cy + ch - 110))
# Long enough to get there, short of lying down to sleep.
sleep 6
import -window root "$work/window-full.png"
convert "$work/window-full.png" -crop "$((cw + el + er))x$((ch + et + eb))+$((cx - el))+$((cy - et))" +repage \
  -colors 160 +dither "$out/window.png"

# Desktop mode: an ordinary window on the desktop, the cat beside it.
xmessage -geometry 260x90+780+560 -buttons OK:0 "An ordinary window" &
xm_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^xmessage$' >/dev/null
xdotool mousemove 700 690 windowminimize "$main"
sleep 5
import -window root "$work/desktop-full.png"
# The lower right: the cat, the ordinary window and the panel with the tray.
convert "$work/desktop-full.png" -crop 720x360+560+440 +repage -colors 64 +dither "$out/desktop.png"
ls -l "$out/window.png" "$out/desktop.png"
