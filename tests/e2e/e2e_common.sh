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

# The stored WindowPos of $reg (the settings file).
window_pos() { sed -n 's/^"WindowPos"="\(.*\)"\r\{0,1\}$/\1/p' "$reg"; }
# e2e_first_run PURRL: the store a person has after a first run (the window
# shown, closed with Ctrl+Q), kept as $work/first.reg. FAILs and returns 1
# when the run does not go so.
e2e_first_run() {
  "$1" >>"$work/purrl-first.log" 2>&1 &
  purrl_pid=$!
  main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -1)
  [ -n "$main" ] || { fail "the first run's window did not appear"; return 1; }
  xdotool windowactivate --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  poll 100 bash -c "! kill -0 $purrl_pid 2>/dev/null" || fail "the first run did not end on Ctrl+Q"
  wait "$purrl_pid"
  purrl_pid=
  [ -n "$(window_pos)" ] || { fail "the first run stored no WindowPos"; return 1; }
  cp "$reg" "$work/first.reg"
}

# The frame of a client window (the window manager's decoration around it)
# as "x y w h", and the same once the window manager has stopped moving it.
frame_geom() {
  local x y w h l r t b
  read -r x y w h <<<"$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF}
    /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{if (w) print x, y, w, h}')"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)"
  [ -n "$x" ] && [ -n "$l" ] && echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
settled_frame() {
  local a b
  a=$(frame_geom "$1")
  for _ in $(seq 20); do
    sleep 0.15
    b=$(frame_geom "$1")
    [ -n "$b" ] && [ "$a" = "$b" ] && { echo "$b"; return 0; }
    a=$b
  done
  echo "$b"
}
# The tray icon: the window of class purrl that tint2's tray has embedded,
# as "x y w h" (absolute), from the window tree; $panel_top is where the
# panel begins.
tray_icon_geom() {
  xwininfo -root -tree 2>/dev/null | awk -v top="$panel_top" '
    /\("purrl" "purrl"\)/ {
      if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+ *$/)) {
        split(substr($0, RSTART, RLENGTH), f, /[x+ ]+/)
        if (f[6] >= top && f[1] > 4 && f[2] > 4) { print f[5], f[6], f[1], f[2]; exit }
      }
    }'
}
