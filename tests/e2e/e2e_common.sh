# Shared by the end-to-end scripts (sourced, not run).
# shellcheck shell=bash

# e2e_need_tools TOOL...: skips the run (exit 77) when one is not installed.
e2e_need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed"; exit 77; }
  done
}

# e2e_private_home DIR: the program's home, settings and runtime folders in
# DIR, never the user's; no session bus, no sound card, no Wayland or
# session manager of the caller's.
e2e_private_home() {
  mkdir -p "$1/config" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME=$1 XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
  export DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
}

# A run that collects its failures: `fail MSG` notes one and goes on,
# `finish` reports them with the artifacts folder $art and exits 1 if any
# failed, else 0; `shot NAME` keeps a screenshot of the screen in $art.
# Scripts with their own reporting define these again after sourcing.
fail() { echo "FAIL $*"; failures+=("$*"); }
finish() {
  echo "artifacts: $art"
  if [ ${#failures[@]} -gt 0 ]; then
    printf '  %s\n' "${failures[@]}"
    exit 1
  fi
  echo PASS
  exit 0
}
shot() { import -window root "$art/$1.png" 2>/dev/null; }
# pixel IMG X Y -> "#rrggbb".
pixel() { convert "${1}[1x1+$2+$3]" -format '#%[hex:u.p{0,0}]' info: 2>/dev/null | cut -c1-7; }
# changed IMG COLOUR X Y W H -> "COUNT BBOX" of the area's pixels that differ
# from COLOUR (BBOX within the area). Scripts that need more define their own.
changed() {
  local g=${5}x${6}+${3}+${4}
  convert "${1}[$g]" +repage -size "${5}x${6}" "xc:$2" -compose difference -composite \
    -separate -evaluate-sequence max -threshold 12% \
    -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null || echo "0 -"
}

# e2e_cleanup: ends the program ($purrl_pid) and the throw-away desktop
# ($session_pidfile, from $here/xsession.sh); the EXIT trap of the scripts
# that keep those two.
e2e_cleanup() {
  if [ -n "${purrl_pid:-}" ]; then
    kill -9 "$purrl_pid" 2>/dev/null
    wait "$purrl_pid" 2>/dev/null
  fi
  [ -n "${session_pidfile:-}" ] && "$here/xsession.sh" stop "$session_pidfile"
}

# poll N COMMAND...: runs COMMAND every tenth of a second until it succeeds,
# at most N times.
poll() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# In the taskbar: a managed client without SKIP_TASKBAR.
in_taskbar() {
  xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")" &&
    ! xprop -id "$1" _NET_WM_STATE | grep -q SKIP_TASKBAR
}
not_in_taskbar() { ! in_taskbar "$1"; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# index_of WINDOW ID...: where the window is among the ids (numbers in any
# base), or -1.
index_of() {
  local want=$(($1)) i=0 w
  shift
  for w in "$@"; do [ $((w)) = "$want" ] && { echo $i; return; }; i=$((i + 1)); done
  echo -1
}
