#!/usr/bin/env bash
# Starts a throw-away X desktop for end-to-end checks: Xvfb, the openbox
# window manager, the tint2 panel (taskbar and notification area) unless
# --no-panel is given (a bare window manager: no struts, no tray) and, with
# --compositor, the picom compositor. --no-wm: the X server alone, for a
# caller that starts a desktop of its own (and adds its pids to the file). The desktop gets one solid colour, so a
# cat drawn on it can be told from the background in a screenshot (with the
# compositor that colour is picom's grey). Prints the
# display name and a pid file; `xsession.sh stop PIDFILE` ends it all.
#   xsession.sh start [--compositor] [--no-panel] [--no-wm] [--size WxH]
#     -> prints "DISPLAY PIDFILE"
#   XSESSION_DESKTOP_COLOR overrides the desktop colour (default #3a6ea5).
set -euo pipefail
cmd=${1:-start}; shift || true
if [ "$cmd" = stop ]; then
  pidfile=$1
  [ -f "$pidfile" ] || exit 0
  # Newest first: the compositor and the panel go before the server.
  pids=$(tac "$pidfile")
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 20); do
    alive=0
    for p in $pids; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break
    sleep 0.1
  done
  for p in $pids; do kill -9 "$p" 2>/dev/null || true; done
  rm -f "$pidfile"
  exit 0
fi
compositor=0; size=1280x800; panel=1; wm=1
while [ $# -gt 0 ]; do
  case $1 in
    --compositor) compositor=1 ;;
    --no-panel) panel=0 ;;
    --no-wm) wm=0 ;;
    --size) size=$2; shift ;;
    *) echo "xsession.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
color=${XSESSION_DESKTOP_COLOR:-#3a6ea5}

# Polls a command for up to $1 tenths of a second.
wait_for() {
  local n=$1; shift
  for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

pidfile=$(mktemp /tmp/purrl-xsession.XXXXXX)
# A display number nobody uses, picked at random so that a number a run just
# gave up is not handed to the next one at once. Two desktops starting at
# the same moment may pick the same one: the server that loses the lock
# ends, and that run tries another number, so no two runs share a server.
# On a loaded machine the loser may still be starting when the winner
# answers on the number: the lock file, which names the server that holds
# the display, tells whose server answered.
# -noreset: without it the server resets (and forgets the desktop colour)
# whenever its last client leaves, which happens between the tools below.
disp=
for n in $(shuf -i 100-400 -n 60); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset +extension RANDR >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:$n
  up=0
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || break
    xdpyinfo >/dev/null 2>&1 && { up=1; break; }
    sleep 0.1
  done
  # Answered, and by this server, not by another that holds the number.
  if [ $up = 1 ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then
    disp=:$n
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
done
if [ -z "$disp" ]; then
  echo "xsession.sh: Xvfb did not come up" >&2
  rm -f "$pidfile"
  exit 1
fi
echo "$xvfb" >> "$pidfile"
# The server's core keyboard takes the keymap of the device that typed last,
# and only XTest types here: its first key switches devices and tells every
# client the keyboard mapping changed. A window manager then drops and
# regrabs its key bindings, and on a busy machine a key of the same
# sequence (the F4 of alt+F4) can fall in that gap and go to the focused
# window instead. One key now, before any client listens, makes the switch.
if command -v xdotool >/dev/null 2>&1; then
  xdotool key shift || echo "xsession.sh: the first key on $disp failed" >&2
fi
if [ $wm = 0 ]; then
  xsetroot -solid "$color"
  echo "$disp $pidfile"
  exit 0
fi
openbox >/dev/null 2>&1 &
echo $! >> "$pidfile"
# The window manager is ready once it owns the screen's selection.
wait_for 50 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || true
# A compositor paints its own plain grey where no root pixmap is set, so
# with picom the desktop is grey instead: callers sample it.
xsetroot -solid "$color"
if [ $panel = 1 ]; then
  tint2 >/dev/null 2>&1 &
  echo $! >> "$pidfile"
  # The panel is ready once it is a managed client (its tray comes with it).
  wait_for 50 sh -c 'xprop -root _NET_CLIENT_LIST | grep -q "window id"' || true
fi
if [ $compositor = 1 ]; then
  picom --backend xrender --no-fading-openclose >/dev/null 2>&1 &
  echo $! >> "$pidfile"
  # It takes the compositing selection within moments; a compositor that
  # died at once is an error worth seeing rather than a silent plain run.
  sleep 0.5
  if ! kill -0 "$(tail -n1 "$pidfile")" 2>/dev/null; then
    echo "xsession.sh: picom exited at start" >&2
    "$0" stop "$pidfile"
    exit 1
  fi
fi
sleep 0.3
echo "$disp $pidfile"
