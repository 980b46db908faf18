#!/usr/bin/env bash
# Starts a throw-away X desktop for end-to-end checks: Xvfb, the openbox
# window manager, the tint2 panel (taskbar and notification area) and, with
# --compositor, the picom compositor. Prints the display name and a pid file;
# `xsession.sh stop PIDFILE` ends it all.
#   xsession.sh start [--compositor] [--size WxH]  -> prints "DISPLAY PIDFILE"
set -euo pipefail
cmd=${1:-start}; shift || true
if [ "$cmd" = stop ]; then
  pidfile=$1
  [ -f "$pidfile" ] && xargs -r kill < "$pidfile" 2>/dev/null || true
  sleep 0.3
  [ -f "$pidfile" ] && xargs -r kill -9 < "$pidfile" 2>/dev/null || true
  rm -f "$pidfile"
  exit 0
fi
compositor=0; size=1280x800
while [ $# -gt 0 ]; do
  case $1 in
    --compositor) compositor=1 ;;
    --size) size=$2; shift ;;
  esac
  shift
done
# A display number nobody uses.
for n in $(shuf -i 100-400 -n 60); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || { disp=:$n; break; }
done
pidfile=$(mktemp /tmp/purrl-xsession.XXXXXX)
Xvfb "$disp" -screen 0 "${size}x24" -nolisten tcp +extension RANDR >/dev/null 2>&1 &
echo $! >> "$pidfile"
for _ in $(seq 50); do xdpyinfo -display "$disp" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$disp
xsetroot -solid '#3a6ea5' 2>/dev/null || true
openbox >/dev/null 2>&1 &
echo $! >> "$pidfile"
sleep 0.5
tint2 >/dev/null 2>&1 &
echo $! >> "$pidfile"
if [ $compositor = 1 ]; then
  picom --backend xrender --no-fading-openclose >/dev/null 2>&1 &
  echo $! >> "$pidfile"
fi
sleep 1
echo "$disp $pidfile"
