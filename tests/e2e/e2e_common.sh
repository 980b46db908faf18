# Shared by the end-to-end scripts (sourced, not run).
# shellcheck shell=bash

# e2e_need_tools TOOL...: skips the run (exit 77) when one is not installed.
e2e_need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 ||
      { echo "SKIP: $t is not installed (scripts/debian-packages.txt lists the end-to-end tools)"; exit 77; }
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

# e2e_fresh_run: the start of a run that keeps what it leaves in $art: the
# program $purrl must exist, both paths become absolute (the program makes
# its data folder the working directory), $art starts empty with the run's
# private home in it, and nothing has failed or been started yet.
e2e_fresh_run() {
  [ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
  purrl=$(realpath "$purrl")
  art=$(realpath -m "$art")
  rm -rf "$art"
  mkdir -p "$art"
  e2e_private_home "$art/home"
  failures=()
  purrl_pid=
  session_pidfile=
}

# e2e_start_desktop XSESSION_ARGS...: a throw-away desktop for the run
# (xsession.sh); DISPLAY is exported and $session_pidfile kept for
# e2e_cleanup.
e2e_start_desktop() {
  local out
  out=$("$here/xsession.sh" start "$@") || { echo "FAIL: the X desktop did not start"; exit 1; }
  read -r DISPLAY session_pidfile <<<"$out"
  export DISPLAY
}

# e2e_bare_display LOG: an X server of its own (Xvfb, 1024x768) without a
# window manager, for runs that take the display away; DISPLAY is exported
# and $xvfb_pid kept.
e2e_bare_display() {
  local fd num
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$1" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 -u "$fd" num || { echo "FAIL: Xvfb did not start"; exit 1; }
  exec {fd}<&-
  export DISPLAY=:$num
}

# A run that collects its failures: `fail MSG` notes one and goes on, `die
# MSG` notes one and finishes at once, `finish` reports them with the
# artifacts folder $art and exits 1 if any failed, else 0. A run that counts
# its steps in $step has `say MSG` tell the step, and each failure names the
# step and the last numbered screenshot. Scripts with their own reporting
# define these again after sourcing.
say() { echo "[step ${step:-}] $*"; }
fail() {
  local msg="${step:+step $step: }$*${last_shot:+ (screenshot: $last_shot)}"
  echo "FAIL $msg"
  failures+=("$msg")
}
die() {
  fail "$@"
  finish
}
finish() {
  echo "artifacts: $art"
  if [ ${#failures[@]} -gt 0 ]; then
    echo "${#failures[@]} check(s) failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
  fi
  echo PASS
  exit 0
}
# `shot NAME` keeps a screenshot of the screen as $art/NAME.png; where the
# run counts its shots in $shotno they are numbered instead (NN-NAME.png)
# and the last is $last_shot. `peek` takes one for polling, $art/peek.png,
# overwritten each time. `grab FILE` takes them; a run on another display
# server defines its own.
grab() { import -window root "$1" 2>/dev/null; }
shot() {
  if [ -z "${shotno:-}" ]; then
    grab "$art/$1.png"
    return
  fi
  shotno=$((shotno + 1))
  last_shot=$(printf '%s/%02d-%s.png' "$art" "$shotno" "$1")
  grab "$last_shot" || echo "(screenshot $last_shot failed)"
}
peek() { grab "$art/peek.png"; }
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

# e2e_cleanup [PID_VARIABLE...]: ends the helpers whose pids the named
# variables hold, the program ($purrl_pid) and the throw-away desktop
# ($session_pidfile, from $here/xsession.sh); the EXIT trap of the scripts
# that keep those.
e2e_cleanup() {
  local helper
  for helper in "$@"; do
    [ -n "${!helper:-}" ] && kill "${!helper}" 2>/dev/null
  done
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

# Client geometry of a window: "x y w h" in screen pixels, nothing when it
# is gone or was never found (xwininfo without an id would wait for a click).
geom() {
  [ -n "$1" ] || return 0
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{if (w) print x, y, w, h}'
}
map_state() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | awk '/Map State/{print $NF}'; }
viewable() { [ "$(map_state "$1")" = IsViewable ]; }
unmapped() { [ "$(map_state "$1")" != IsViewable ]; }

# close_seen WINDOW: the window, the window manager's active window and the
# input focus as they are after a close that did not end the program.
close_seen() {
  local active focus
  active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*')
  focus=$(xdotool getwindowfocus 2>/dev/null)
  printf 'window 0x%x %s, active window %s, input focus 0x%x' "$1" "$(map_state "$1")" \
    "${active:-none}" "${focus:-0}"
}

# settled TRIES PAUSE COMMAND WINDOW: what COMMAND WINDOW prints once two
# readings PAUSE seconds apart agree (the window manager has stopped moving
# the window), or the last reading after TRIES pauses.
settled() {
  local tries=$1 pause=$2 cmd=$3 a b
  a=$("$cmd" "$4")
  for _ in $(seq "$tries"); do
    sleep "$pause"
    b=$("$cmd" "$4")
    [ -n "$b" ] && [ "$a" = "$b" ] && { echo "$b"; return 0; }
    a=$b
  done
  echo "$b"
}

# The main window "Purrl!" when it is shown (its first, where there are
# several), else nothing.
main_window() { xdotool search --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1; }
main_shown() { [ -n "$(main_window)" ]; }

# e2e_term_ends_cleanly: SIGTERM to the program ($purrl_pid) must end it as a
# Close does, with status 0.
e2e_term_ends_cleanly() {
  local code
  kill -TERM "$purrl_pid"
  wait "$purrl_pid"
  code=$?
  purrl_pid=
  [ "$code" = 0 ] || fail "SIGTERM ended the program with code $code"
}

# ended TENTHS PID: waits at most TENTHS tenths of a second for the process
# PID (a child of this shell) to end by itself; then true, with its status
# in $rc.
ended() {
  poll "$1" bash -c "! kill -0 $2 2>/dev/null" || return 1
  wait "$2"
  rc=$?
}
purrl_alive() { [ -n "$purrl_pid" ] && kill -0 "$purrl_pid" 2>/dev/null; }
# wait_exit TENTHS: the same for the program; sets exit_code (the status of
# $purrl_job where the program runs under a wrapper, else its own) and
# clears purrl_pid.
wait_exit() {
  exit_code=
  poll "$1" bash -c "! kill -0 $purrl_pid 2>/dev/null" || return 1
  wait "${purrl_job:-$purrl_pid}"
  exit_code=$?
  purrl_pid=
}

# cat_at LEAST COLOUR X Y W H: at least LEAST pixels of the box differ
# from COLOUR on the screen now (the cat is there); leaves how many in $n
# and their bounding box in $bb.
cat_at() {
  local least=$1
  shift
  peek
  read -r n bb <<<"$(changed "$art/peek.png" "$@")"
  [ "$n" -ge "$least" ]
}
# cat_shows TENTHS LEAST COLOUR X Y W H: polls for cat_at.
cat_shows() { poll "$1" cat_at "${@:2}"; }

# cross_the_gap SAMPLES COLOUR X Y W H: on a desktop of two monitors side by
# side, the right one (from x 1920 to 3200) the shorter, its bottom at 1024,
# the cat runs to the box X Y W H on the right one, with a screenshot every
# 0.2 s (crossing-NN.png): no sample may show cat pixels in the strip below
# the right monitor, which no monitor shows. A run that defines
# crossing_sample has it look at each sample too (given its name). True
# when the cat arrived; $i is the number of samples taken.
cross_the_gap() {
  local samples=$1 colour=$2 n bb m
  shift 2
  for i in $(seq -w 1 "$samples"); do
    shot "crossing-$i"
    read -r n bb <<<"$(changed "$art/crossing-$i.png" "$colour" 1920 1024 1280 56)"
    [ "$n" -eq 0 ] || fail "crossing sample $i: $n cat pixels (box $bb) where no monitor shows"
    [ "$(type -t crossing_sample)" = function ] && crossing_sample "crossing-$i"
    read -r m _ <<<"$(changed "$art/crossing-$i.png" "$colour" "$@")"
    [ "$m" -ge 60 ] && return 0
    sleep 0.2
  done
  return 1
}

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
  wait_exit 100 || fail "the first run did not end on Ctrl+Q"
  [ -n "$(window_pos)" ] || { fail "the first run stored no WindowPos"; return 1; }
  cp "$reg" "$work/first.reg"
}
# The frame of a client window (the window manager's decoration around it)
# as "x y w h", and the same once the window manager has stopped moving it.
frame_geom() {
  local x y w h l r t b
  read -r x y w h <<<"$(geom "$1")"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,)"
  [ -n "$x" ] && [ -n "$l" ] && echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
settled_frame() { settled 20 0.15 frame_geom "$1"; }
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

# index_of WINDOW ID...: where the window is among the ids (numbers in any
# base), or -1.
index_of() {
  local want=$(($1)) i=0 w
  shift
  for w in "$@"; do [ $((w)) = "$want" ] && { echo $i; return; }; i=$((i + 1)); done
  echo -1
}
