#!/usr/bin/env bash
# Measures the running program against a bare-Qt floor, side by side in one
# throw-away X session: CPU share and CPU per tick in window and desktop mode,
# cat chasing and cat asleep; resident memory; start-up time to the first cat
# image. Prints one table; keeps per-thread figures and screenshots in the
# results folder.
#   tools/perf/measure.sh [--build DIR] [--seconds N] [--slices N] [--startups N]
#                         [--compositor] [--no-build] [--out DIR]
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build-perf
seconds=60
slices=12
startups=7
compositor=
do_build=1
out=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --slices) slices=$2; shift ;;
    --startups) startups=$2; shift ;;
    --compositor) compositor=--compositor ;;
    --no-build) do_build= ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done
tick_ms=120
out=${out:-$build/perf-results${compositor:+-compositor}}
mkdir -p "$out"

if [ -n "$do_build" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target purrl purrl_pictures purrl_perf_floor purrl_perf_firstframe >/dev/null
fi
purrl=$build/app/purrl
floor=$build/tools/purrl_perf_floor
probe=$build/tools/purrl_perf_firstframe

# One session, one fresh set of per-user folders, no session bus, no sound card.
read -r DISPLAY xpid < <("$repo/tests/e2e/xsession.sh" start $compositor --size 1920x1080)
export DISPLAY
scratch=$(mktemp -d /tmp/purrl-perf.XXXXXX)
mkdir -m 0700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
fresh_config() { rm -rf "$scratch/config"; mkdir -p "$scratch/config"; export XDG_CONFIG_HOME=$scratch/config; }
fresh_config

pids=()
mover=
cleanup() {
  [ -n "$mover" ] && kill "$mover" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  "$repo/tests/e2e/xsession.sh" stop "$xpid"
  rm -rf "$scratch"
}
trap cleanup EXIT

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# --- Start-up: exec to the first frame with white pixels (the cat's body; the
# floor's square), the two programs alternating.
: > "$out/startup.txt"
for _ in $(seq "$startups"); do
  fresh_config
  "$probe" --name 'Purrl!' --skip-top 24 --skip-bottom 4 -- "$purrl" 2>/dev/null \
    | sed 's/^/purrl /' >> "$out/startup.txt" || echo "purrl failed" >> "$out/startup.txt"
  "$probe" --name 'purrl-floor' -- "$floor" 2>/dev/null \
    | sed 's/^/floor /' >> "$out/startup.txt" || echo "floor failed" >> "$out/startup.txt"
  sleep 0.3
done
fresh_config

# --- The long runs: both programs live side by side for all four scenarios.
"$floor" 0 0 >/dev/null 2>&1 &
floor_pid=$!; pids+=("$floor_pid")
"$purrl" >"$out/purrl.log" 2>&1 &
purrl_pid=$!; pids+=("$purrl_pid")
win=
for _ in $(seq 100); do
  win=$(xdotool search --name '^Purrl!$' 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the Purrl! window did not appear" >&2; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$win")"   # X Y WIDTH HEIGHT of the cat window

clk=$(getconf CLK_TCK)
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END {printf "%d\n", s}'; }
cpu_ticks() { awk '{print $14+$15}' /proc/"$1"/stat; }
kb() { awk -v k="$2" '$1==k":" {print $2}' /proc/"$1"/status; }
threads() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(cat "$t/comm")" "$(awk '{print $1}' "$t/schedstat")"
  done
}

start_mover() {  # two far points, a step every 300 ms: the cat never catches up
  ( while :; do xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousemove "$3" "$4"; sleep 0.3; done ) &
  mover=$!
}
stop_mover() { kill "$mover" 2>/dev/null || true; wait "$mover" 2>/dev/null || true; mover=; }

# measure NAME: one interval of $seconds in $slices slices for both programs.
rows=()
measure() {
  local name=$1 slice_s p_sh=() f_sh=() p0 f0 pt0 ft0 pt1 ft1 i pa fa pb fb
  slice_s=$(awk -v s="$seconds" -v n="$slices" 'BEGIN {print s/n}')
  threads "$purrl_pid" > "$out/threads-$name.before"
  pt0=$(cpu_ticks "$purrl_pid"); ft0=$(cpu_ticks "$floor_pid")
  pa=$(cpu_ns "$purrl_pid"); fa=$(cpu_ns "$floor_pid")
  p0=$pa; f0=$fa
  for i in $(seq "$slices"); do
    sleep "$slice_s"
    pb=$(cpu_ns "$purrl_pid"); fb=$(cpu_ns "$floor_pid")
    p_sh+=("$(awk -v a="$pa" -v b="$pb" -v s="$slice_s" 'BEGIN {print (b-a)/(s*1e7)}')")
    f_sh+=("$(awk -v a="$fa" -v b="$fb" -v s="$slice_s" 'BEGIN {print (b-a)/(s*1e7)}')")
    pa=$pb; fa=$fb
  done
  pt1=$(cpu_ticks "$purrl_pid"); ft1=$(cpu_ticks "$floor_pid")
  threads "$purrl_pid" > "$out/threads-$name.after"
  import -window root "$out/$name.png" 2>/dev/null || true
  local pm fm ticks p_us f_us
  pm=$(printf '%s\n' "${p_sh[@]}" | median); fm=$(printf '%s\n' "${f_sh[@]}" | median)
  ticks=$(( seconds * 1000 / tick_ms ))
  # CPU per tick from the scheduler's nanoseconds; the clock-tick figures of
  # /proc/PID/stat (10 ms steps) go to the details as a cross-check.
  p_us=$(awk -v d=$((pb - p0)) -v n="$ticks" 'BEGIN {printf "%.0f", d/1e3/n}')
  f_us=$(awk -v d=$((fb - f0)) -v n="$ticks" 'BEGIN {printf "%.0f", d/1e3/n}')
  printf '%s slices purrl %s floor %s\n' "$name" "${p_sh[*]}" "${f_sh[*]}" >> "$out/slices.txt"
  printf '%s stat cpu_s purrl %s floor %s (over %s s)\n' "$name" \
    "$(awk -v d=$((pt1 - pt0)) -v c="$clk" 'BEGIN {print d/c}')" \
    "$(awk -v d=$((ft1 - ft0)) -v c="$clk" 'BEGIN {print d/c}')" "$seconds" >> "$out/slices.txt"
  rows+=("$(printf '%-17s %8.3f %8.3f %6.2f %8s %8s %8.1f %8.1f %8.1f' "$name" "$pm" "$fm" \
    "$(awk -v a="$pm" -v b="$fm" 'BEGIN {print (b > 0 ? a/b : 0)}')" "$p_us" "$f_us" \
    "$(awk -v k="$(kb "$purrl_pid" VmRSS)" 'BEGIN {print k/1024}')" \
    "$(awk -v k="$(kb "$floor_pid" VmRSS)" 'BEGIN {print k/1024}')" \
    "$(awk -v k="$(kb "$purrl_pid" VmHWM)" 'BEGIN {print k/1024}')")")
}
: > "$out/slices.txt"

# Window mode: the pointer jumps between two far points of the cat window,
# then rests in its middle until the cat has run there and fallen asleep.
start_mover $((X + 60)) $((Y + 80)) $((X + WIDTH - 60)) $((Y + HEIGHT - 60))
sleep 5
measure window-chasing
stop_mover
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 15
measure window-asleep

# Desktop mode: minimised, the cat runs over the desktop (away from the floor).
xdotool windowminimize "$win"
sleep 2
start_mover 900 200 1800 950
sleep 5
measure desktop-chasing
stop_mover
xdotool mousemove 1400 600
sleep 15
measure desktop-asleep

# --- The table.
echo "Purrl! against a bare-Qt floor, side by side; ${seconds} s a scenario, tick ${tick_ms} ms${compositor:+, with compositor}"
printf '%-17s %8s %8s %6s %8s %8s %8s %8s %8s\n' scenario "cpu%" "floor%" ratio \
  "us/tick" "floor" "RSS MB" "floor" "HWM MB"
printf '%s\n' "${rows[@]}"
for prog in purrl floor; do
  ms=$(awk -v p=$prog '$1==p {print $3}' "$out/startup.txt" | median)
  win_ms=$(awk -v p=$prog '$1==p {print $5}' "$out/startup.txt" | median)
  res=$(awk -v p=$prog '$1==p {print $7}' "$out/startup.txt" | median)
  n=$(awk -v p=$prog '$1==p && $2=="first_frame_ms"' "$out/startup.txt" | wc -l)
  printf 'start-up %-6s first frame %7.1f ms, window grabbable %7.1f ms (median of %d, one look every %.1f ms)\n' \
    "$prog" "$ms" "$win_ms" "$n" "$res"
done
echo "details: $out"
