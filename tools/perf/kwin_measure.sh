#!/usr/bin/env bash
# What desktop mode costs on KDE Plasma's Wayland session: the program plus
# the work it adds to KWin (kwin_wayland and its XWayland), side by side
# with the project's floor (purrl_perf_floor, a bare Qt window that reads
# the pointer and repaints 40 x 40 pixels every 120 ms) under the same
# compositor. Three KWin sessions (virtual output, software rendering) run
# at once, each with the pointer moved the same way through KWin's fake
# input (sweeps of 40 moves at 125 Hz, then a rest):
#   P  the program in desktop mode (layer surface, KWin's pointer script)
#   F  the floor
#   I  KWin alone
# CPU from /proc/PID/stat in slices, medians in % of one core; KWin's added
# work is P's (or F's) KWin minus I's. Memory (RSS, PSS) of the program and
# of KWin with XWayland at each output size, after the run.
#   tools/perf/kwin_measure.sh [--build DIR] [--seconds N] [--slice N] [--sizes LIST]
# Runs as an unprivileged user when started as root (PURRL_TEST_USER).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build
seconds=60
slice=5
sizes=640x400,1920x1080
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath "$2"); shift ;;
    --seconds) seconds=$2; shift ;;
    --slice) slice=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
purrl=$build/program/purrl
floor=$build/tools/purrl_perf_floor
mover=$build/tests/e2e/e2e_kwin_fake_pointer
for f in "$purrl" "$floor" "$mover"; do
  [ -x "$f" ] || { echo "missing $f (ninja -C $build purrl purrl_perf_floor e2e_kwin_fake_pointer)" >&2; exit 1; }
done
user=
[ "$(id -u)" = 0 ] && user=${PURRL_TEST_USER:-purrltest}
as() { if [ -n "$user" ]; then runuser -u "$user" -- env -i "$@"; else env -i "$@"; fi; }
work=$(mktemp -d /tmp/purrl-kwin-perf.XXXXXX)
chmod 755 "$work"
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 1
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# cpu_ticks PID...: user + system clock ticks of the processes.
cpu_ticks() {
  local t=0 p
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] || continue
    t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat")))
  done
  echo "$t"
}
mem() { awk '/^Rss:/{r=$2} /^Pss:/{p=$2} END{printf "%.1f/%.1f", r/1024, p/1024}' "/proc/$1/smaps_rollup"; }
median() { sort -n | awk '{a[NR]=$1} END{m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.2f", m}'; }

# session NAME W H: KWin with XWayland and a bus of its own; sets
# env_NAME (as an env list) and kwin_NAME, xw_NAME (pids).
session() {
  local name=$1 w=$2 h=$3 dir=$work/$2x$3-$1
  mkdir -p "$dir/rt" "$dir/home"
  chmod 700 "$dir/rt"
  [ -n "$user" ] && chown -R "$user:" "$dir"
  as PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/rt" \
    sh -c 'echo $$ > "$0"; exec dbus-daemon --session --nofork --print-address=1' "$dir/bus.pid" >"$dir/bus" &
  for _ in $(seq 50); do [ -s "$dir/bus" ] && break; sleep 0.1; done
  pids+=("$(cat "$dir/bus.pid")")
  local bus
  bus=$(head -1 "$dir/bus")
  as PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/rt" DBUS_SESSION_BUS_ADDRESS="$bus" \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=wayland \
    sh -c 'echo $$ > "$0"; shift; exec "$@"' "$dir/kwin.pid" x "$work/kwin_wayland" --virtual --xwayland \
    --no-lockscreen --no-global-shortcuts --no-kactivities --socket "perf-$name" --width "$w" --height "$h" \
    "sh -c 'echo \$\$ > $dir/started.pid; echo \$DISPLAY > $dir/display; exec sleep 100000'" \
    >"$dir/kwin.log" 2>&1 &
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "KWin $name did not come up" >&2; exit 1; }
  pids+=("$(cat "$dir/kwin.pid")" "$(cat "$dir/started.pid")")
  printf -v "env_$name" '%s' "PATH=/usr/bin:/bin HOME=$dir/home XDG_CONFIG_HOME=$dir/home/config XDG_RUNTIME_DIR=$dir/rt DBUS_SESSION_BUS_ADDRESS=$bus WAYLAND_DISPLAY=perf-$name DISPLAY=$(cat "$dir/display") SDL_AUDIODRIVER=dummy"
  printf -v "kwin_$name" '%s' "$(cat "$dir/kwin.pid")"
  printf -v "xw_$name" '%s' "$(pgrep -P "$(cat "$dir/kwin.pid")" Xwayland | head -1)"
}
# run NAME PIDVAR CMD...: a client in session NAME, its pid in PIDVAR.
run() {
  local name=$1 var=$2 e
  shift 2
  e=env_$name
  local dir=$work/${W}x${H}-$name
  # shellcheck disable=SC2086
  as ${!e} sh -c 'echo $$ > "$0"; exec "$@"' "$dir/client.pid" "$@" >"$dir/client.log" 2>&1 &
  for _ in $(seq 50); do [ -s "$dir/client.pid" ] && break; sleep 0.1; done
  printf -v "$var" '%s' "$(cat "$dir/client.pid")"
  rm -f "$dir/client.pid"
  pids+=("${!var}")
}
# The same pointer path in every session: back and forth, then a rest.
mover() {
  local name=$1 w=$2 h=$3 e=env_$1
  while :; do
    # shellcheck disable=SC2086
    as ${!e} "$mover" sweep $((w / 4)) $((h / 2)) $((3 * w / 4)) $((h / 2)) 40 || true
    sleep 1
    # shellcheck disable=SC2086
    as ${!e} "$mover" sweep $((3 * w / 4)) $((h / 2)) $((w / 4)) $((h / 3)) 40 || true
    sleep 2
  done
}

printf '| output | what | program %% | KWin+XWayland %% | KWin added %% | program RSS/PSS MB | KWin+XWayland RSS MB |\n'
printf '|---|---|---|---|---|---|---|\n'
IFS=, read -ra size_list <<<"$sizes"
for size in "${size_list[@]}"; do
  W=${size%x*} H=${size#*x}
  session P "$W" "$H"
  session F "$W" "$H"
  session I "$W" "$H"
  run P prog "$purrl" --desktop
  run F flo "$floor"
  sleep 4
  # KWin may map the window at --desktop unminimised: minimise it.
  e=env_P
  # shellcheck disable=SC2086
  w=$(as ${!e} xdotool search --name '^Purrl!$' | head -1)
  # shellcheck disable=SC2086
  [ -n "$w" ] && as ${!e} xdotool windowminimize "$w"
  grep -q "desktop mode on Wayland" "$work/${size}-P/client.log" || { cat "$work/${size}-P/client.log" >&2; exit 1; }
  for n in P F I; do
    mover "$n" "$W" "$H" &
    pids+=($!)
  done
  sleep 3
  declare -A samples=()
  for _ in $(seq $((seconds / slice))); do
    a_p=$(cpu_ticks "$prog") a_f=$(cpu_ticks "$flo")
    a_kp=$(cpu_ticks "$kwin_P" "$xw_P") a_kf=$(cpu_ticks "$kwin_F" "$xw_F") a_ki=$(cpu_ticks "$kwin_I" "$xw_I")
    sleep "$slice"
    hz=$(getconf CLK_TCK)
    pct() { awk -v d=$(($1 - $2)) -v s="$slice" -v hz="$hz" 'BEGIN{printf "%.2f", 100 * d / hz / s}'; }
    samples[p]+="$(pct "$(cpu_ticks "$prog")" "$a_p") "
    samples[f]+="$(pct "$(cpu_ticks "$flo")" "$a_f") "
    samples[kp]+="$(pct "$(cpu_ticks "$kwin_P" "$xw_P")" "$a_kp") "
    samples[kf]+="$(pct "$(cpu_ticks "$kwin_F" "$xw_F")" "$a_kf") "
    samples[ki]+="$(pct "$(cpu_ticks "$kwin_I" "$xw_I")" "$a_ki") "
  done
  med() { tr ' ' '\n' <<<"${samples[$1]}" | grep . | median; }
  kwin_mem() { awk '/^Rss:/{s+=$2} END{printf "%.1f", s/1024}' "/proc/$1/smaps_rollup" "/proc/$2/smaps_rollup"; }
  ki=$(med ki)
  printf '| %s | Purrl! desktop mode | %s | %s | %s | %s | %s |\n' "$size" "$(med p)" "$(med kp)" \
    "$(awk -v a="$(med kp)" -v b="$ki" 'BEGIN{printf "%.2f", a - b}')" "$(mem "$prog")" "$(kwin_mem "$kwin_P" "$xw_P")"
  printf '| %s | floor | %s | %s | %s | %s | %s |\n' "$size" "$(med f)" "$(med kf)" \
    "$(awk -v a="$(med kf)" -v b="$ki" 'BEGIN{printf "%.2f", a - b}')" "$(mem "$flo")" "$(kwin_mem "$kwin_F" "$xw_F")"
  printf '| %s | KWin alone | — | %s | 0 | — | %s |\n' "$size" "$ki" "$(kwin_mem "$kwin_I" "$xw_I")"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 2
  pids=()
  unset samples
done
