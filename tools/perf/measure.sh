#!/usr/bin/env bash
# The displays' and processes' variables (disp_F, pid_fF, ...) are set by
# printf -v in start_session and launch.
# shellcheck disable=SC2154
# Measures the running program against a bare-Qt floor (a window that reads
# the pointer and repaints 40 x 40 pixels every 120 ms), with the desktop's
# own processes counted. For every session kind (with and without compositor)
# and screen size, throw-away desktops run side by side, all at once:
#   P1 [P2]  the program under test (and the baseline's) with a floor beside it
#   F        a floor alone, the pointer moving as on P
#   I        nothing but the desktop (X server, window manager, panel,
#            compositor), the pointer moving as on P
#   M        a floor alone with the pointer over it: the reference under
#            continuous motion
# CPU comes from the scheduler (/proc/PID/task/*/schedstat) in slices, medians
# reported; the desktop's processes of P minus those of F are the X work the
# program causes, those of F minus I the floor's. Memory is RSS, PSS and USS
# from /proc/PID/smaps_rollup, in window and desktop mode at several sizes.
#   tools/perf/measure.sh [--build DIR] [--baseline DIR] [--seconds N]
#       [--slice N] [--sizes LIST] [--memory-sizes LIST] [--compositor MODE]
#       [--scenarios LIST] [--startups N] [--exits N] [--runs N] [--no-build]
#       [--out DIR]
#   --build DIR      build under test (default build-perf; configured as
#                    RelWithDebInfo and built here unless --no-build)
#   --baseline DIR   a second build, measured at the same time on its own
#                    display ("before" against --build's "after")
#   --seconds N      interval per scenario (default 90), --slice N (default 5)
#   --sizes LIST     screen sizes for CPU (default 1920x1080)
#   --memory-sizes LIST  (default 1280x800,1920x1080,3840x2160,7680x4320)
#   --compositor MODE    off, on or both (default both)
#   --scenarios LIST     any of window-chasing,window-glide,window-asleep,
#                        desktop-chasing,desktop-asleep (default all)
#   --startups N     start-up timings per build (default 5; 0 skips)
#   --exits N        exit timings per build and way out (default 5; 0 skips)
#   --runs N         the CPU and memory measurements N times (default 1);
#                    with more, a last table gives each figure's median over
#                    the runs and its spread (lowest to highest)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$repo/build-perf
baseline=
seconds=90
slice=5
sizes=1920x1080
memory_sizes=1280x800,1920x1080,3840x2160,7680x4320
compositor_mode=both
scenarios=window-chasing,window-glide,window-asleep,desktop-chasing,desktop-asleep
startups=5
exits=5
runs=1
do_build=1
device_move=1
out=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath "$2"); shift ;;
    --baseline) baseline=$(realpath "$2"); shift ;;
    --seconds) seconds=$2; shift ;;
    --slice) slice=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --memory-sizes) memory_sizes=$2; shift ;;
    --compositor) compositor_mode=$2; shift ;;
    --scenarios) scenarios=$2; shift ;;
    --startups) startups=$2; shift ;;
    --exits) exits=$2; shift ;;
    --runs) runs=$2; shift ;;
    --no-build) do_build= ;;
    # The asleep scenarios without the device-like move (device_move below).
    --no-device-move) device_move= ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '5,37p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done
for scen in ${scenarios//,/ }; do
  case $scen in
    window-chasing|window-glide|window-asleep|desktop-chasing|desktop-asleep) ;;
    *) echo "unknown scenario $scen" >&2; exit 2 ;;
  esac
done
case $compositor_mode in
  off) sessions=(plain) ;;
  on) sessions=(compositor) ;;
  both) sessions=(plain compositor) ;;
  *) echo "--compositor takes off, on or both" >&2; exit 2 ;;
esac
tick_ms=120
out=${out:-$build/perf-results}
mkdir -p "$out"
out=$(realpath "$out")

if [ -n "$do_build" ]; then
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 6 --target purrl purrl_pictures purrl_perf_floor \
    purrl_perf_firstframe purrl_perf_pointer purrl_perf_xres >/dev/null
  [ -z "$baseline" ] || cmake --build "$baseline" -j 6 --target purrl >/dev/null
fi
floor=$build/tools/purrl_perf_floor
pointer=$build/tools/purrl_perf_pointer
probe=$build/tools/purrl_perf_firstframe
xres=$build/tools/purrl_perf_xres
# The programs measured: label and binary (the baseline first, as "before").
labels=() binaries=()
if [ -n "$baseline" ]; then labels+=(before); binaries+=("$baseline/program/purrl"); fi
labels+=(purrl); binaries+=("$build/program/purrl")
[ -n "$baseline" ] && labels[1]=after
for b in "$floor" "$pointer" "$probe" "$xres" "${binaries[@]}"; do
  [ -x "$b" ] || { echo "missing: $b (build it, or drop --no-build)" >&2; exit 1; }
done
np=${#binaries[@]}

scratch=$(mktemp -d /tmp/purrl-perf.XXXXXX)
sessions_up=() children=()
cleanup() {
  local p
  for p in "${children[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${sessions_up[@]}"; do "$repo/tests/e2e/xsession.sh" stop "$p" || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# --- Helpers -----------------------------------------------------------------

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# A private home per program, so each starts from the defaults (120 ms ticks,
# the default background picture) with no session bus and no sound card.
private_env() {  # DIR: prints env assignments
  rm -rf "$1"; mkdir -p "$1/config" "$1/run"; chmod 700 "$1/run"
  echo "HOME=$1 XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/run DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy"
}

# start_session NAME SIZE KIND: a desktop; sets disp_NAME and desk_NAME (the
# pids of its X server, window manager, panel and compositor).
start_session() {
  local name=$1 size=$2 kind=$3 d='' pf='' flag=''
  [ "$kind" = compositor ] && flag=--compositor
  read -r d pf < <("$repo/tests/e2e/xsession.sh" start $flag --size "$size" 2>/dev/null) || true
  [ -n "${pf:-}" ] || { echo "no $size desktop for $name" >&2; exit 1; }
  sessions_up+=("$pf")
  printf -v "disp_$name" '%s' "$d"
  printf -v "desk_$name" '%s' "$(tr '\n' ' ' < "$pf")"
}
stop_sessions() {
  local p
  for p in "${children[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${children[@]}"; do wait "$p" 2>/dev/null || true; done
  children=()
  for p in "${sessions_up[@]}"; do "$repo/tests/e2e/xsession.sh" stop "$p" || true; done
  sessions_up=()
}

# on DISPLAY COMMAND...: runs a command against one display.
on() { local d=$1; shift; DISPLAY=$d "$@"; }

# launch NAME DISPLAY HOMEDIR LOG COMMAND...: starts a measured process and
# sets pid_NAME.
launch() {
  local name=$1 d=$2 home=$3 log=$4; shift 4
  # shellcheck disable=SC2046
  env DISPLAY="$d" $(private_env "$home") "$@" >"$log" 2>&1 &
  children+=($!)
  printf -v "pid_$name" '%s' $!
}

find_window() {  # DISPLAY TITLE: the window id, waiting up to 10 s
  local w
  for _ in $(seq 100); do
    w=$(on "$1" xdotool search --name "^$2\$" 2>/dev/null | head -1) && [ -n "$w" ] &&
      { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

cpu_ns() {  # PID...: CPU time of all their threads, in ns
  local p files=()
  for p in "$@"; do files+=(/proc/"$p"/task/*/schedstat); done
  # %.0f: mawk's %d stops at 2^31 ns, about two seconds.
  # A thread that ends between the listing and the read is simply not there.
  { cat "${files[@]}" 2>/dev/null || true; } | awk '{s+=$1} END {printf "%.0f", s}'
}
threads() {  # PID: thread id, name and CPU ns, one a line
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ < "$t/comm")" "$(awk '{print $1}' "$t/schedstat")"
  done
}
memory() {  # PID: RSS PSS USS in MB, and the peak RSS
  awk '$1=="Rss:" {r=$2} $1=="Pss:" {p=$2} $1=="Private_Clean:" || $1=="Private_Dirty:" {u+=$2}
       END {printf "%.1f %.1f %.1f", r/1024, p/1024, u/1024}' /proc/"$1"/smaps_rollup
  awk '$1=="VmHWM:" {printf " %.1f\n", $2/1024}' /proc/"$1"/status
}
alive() { local p; for p in "$@"; do kill -0 "$p" 2>/dev/null || return 1; done; }

# move DISPLAY ARGS...: a pointer mover (see pointer.cpp); its pid is kept.
movers=() nmovers=0
move() {
  local d=$1; shift
  local log=$scratch/mover.$((++nmovers))
  DISPLAY=$d "$pointer" "$@" >"$log" 2>/dev/null &
  movers+=("$! $log")
  children+=($!)
}
# stop_movers: ends them; mover_rate is what the first one reported.
mover_rate=
stop_movers() {
  local m
  mover_rate=
  for m in "${movers[@]}"; do kill "${m%% *}" 2>/dev/null || true; done
  for m in "${movers[@]}"; do
    wait "${m%% *}" 2>/dev/null || true
    [ -n "$mover_rate" ] || mover_rate=$(awk '{print $6}' "${m#* }")
  done
  movers=()
}

# device_move DISPLAY...: once the pointer rests, one pixel aside and back by
# relative XTest moves, which raise the input devices' raw motion as a
# user's mouse does (absolute moves and warps raise none): where the
# program hears the devices, it learns so, as it would at a user's first
# touch of the mouse. Nothing with --no-device-move.
device_move() {
  [ -n "$device_move" ] || return 0
  local d
  sleep 1
  for d in "$@"; do on "$d" xdotool mousemove_relative -- 1 0; done
  sleep 1
  for d in "$@"; do on "$d" xdotool mousemove_relative -- -1 0; done
}

# --- Start-up: exec to the first frame with white pixels -------------------
startup_table=()
measure_startups() {
  [ "$startups" -gt 0 ] || return 0
  start_session S 1920x1080 plain
  local k i line
  : > "$out/startup.txt"
  for i in $(seq "$startups"); do
    for k in $(seq 0 $((np - 1))); do
      # shellcheck disable=SC2046
      line=$(env DISPLAY="$disp_S" $(private_env "$scratch/startup") "$probe" --name 'Purrl!' \
        --skip-top 24 --skip-bottom 4 -- "${binaries[$k]}" 2>/dev/null) || line=failed
      echo "${labels[$k]} $line" >> "$out/startup.txt"
    done
    # shellcheck disable=SC2046
    line=$(env DISPLAY="$disp_S" $(private_env "$scratch/startup") "$probe" --name purrl-floor \
      -- "$floor" 2>/dev/null) || line=failed
    echo "floor $line" >> "$out/startup.txt"
    sleep 0.3
  done
  stop_sessions
  for k in "${labels[@]}" floor; do
    startup_table+=("$(printf 'start-up %-6s first frame %6.1f ms, window grabbable %6.1f ms (median of %d)' "$k" \
      "$(awk -v p="$k" '$1==p && $2=="first_frame_ms" {print $3}' "$out/startup.txt" | median)" \
      "$(awk -v p="$k" '$1==p && $2=="first_frame_ms" {print $5}' "$out/startup.txt" | median)" \
      "$(awk -v p="$k" '$1==p && $2=="first_frame_ms"' "$out/startup.txt" | wc -l)")")
  done
}

# --- Exit: the key or the menu item to the process gone ----------------------
# Each run starts from a fresh settings folder, so the exit writes the whole
# store (the first run's save, the slowest). Ctrl+Q is pressed in the main
# window; Close is chosen from the menu bar's "Cat" (Up from the first item
# wraps to the last). The clock runs from the key that does it to the
# program's end, settings stored.
exit_table=()
measure_exits() {
  [ "$exits" -gt 0 ] || return 0
  start_session S 1920x1080 plain
  local k i way pid w ax ay t0 t1
  : > "$out/exit.txt"
  for i in $(seq "$exits"); do
    for k in $(seq 0 $((np - 1))); do
      for way in ctrl-q menu-close; do
        # shellcheck disable=SC2046
        env DISPLAY="$disp_S" $(private_env "$scratch/exit") "${binaries[$k]}" \
          >"$scratch/exit.log" 2>&1 &
        pid=$!
        w=$(find_window "$disp_S" 'Purrl!') || { kill "$pid"; wait "$pid" || true; continue; }
        sleep 1
        on "$disp_S" xdotool windowactivate --sync "$w" 2>/dev/null || true
        if [ "$way" = ctrl-q ]; then
          t0=$(date +%s%N)
          on "$disp_S" xdotool key --clearmodifiers ctrl+q
        else
          read -r ax ay < <(on "$disp_S" xwininfo -id "$w" |
            awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
          on "$disp_S" xdotool mousemove $((ax + 15)) $((ay + 9)) click 1
          sleep 0.4
          on "$disp_S" xdotool key Up
          t0=$(date +%s%N)
          on "$disp_S" xdotool key Return
        fi
        ( sleep 10; kill -9 "$pid" 2>/dev/null ) &
        local guard=$!
        wait "$pid" || true
        t1=$(date +%s%N)
        kill "$guard" 2>/dev/null || true
        wait "$guard" 2>/dev/null || true
        echo "${labels[$k]} $way $(( (t1 - t0) / 100000 ))" |
          awk '{printf "%s %s %.1f\n", $1, $2, $3 / 10}' >> "$out/exit.txt"
        sleep 0.3
      done
    done
  done
  stop_sessions
  for k in "${labels[@]}"; do
    exit_table+=("$(printf 'exit     %-6s Ctrl+Q %6.1f ms, menu Close %6.1f ms (median of %d)' "$k" \
      "$(awk -v p="$k" '$1==p && $2=="ctrl-q" {print $3}' "$out/exit.txt" | median)" \
      "$(awk -v p="$k" '$1==p && $2=="menu-close" {print $3}' "$out/exit.txt" | median)" \
      "$(awk -v p="$k" '$1==p && $2=="ctrl-q"' "$out/exit.txt" | wc -l)")")
  done
}

# --- CPU: all scenarios for one session kind and size ------------------------
cpu_rows=()
measure_cpu() {
  local kind=$1 size=$2 sw sh k tag
  sw=${size%x*}; sh=${size#*x}
  tag=$kind-$size
  local disps=() floors=() progs=() desks=() wins=()
  for k in $(seq 0 $((np - 1))); do
    start_session "P$k" "$size" "$kind"
  done
  start_session F "$size" "$kind"
  start_session I "$size" "$kind"
  start_session M "$size" "$kind"
  # The floor first, at the top left; the program where the window manager
  # puts it (beside the floor).
  for k in $(seq 0 $((np - 1))); do
    local dv=disp_P$k dk=desk_P$k
    disps+=("${!dv}"); desks+=("${!dk}")
    launch "fP$k" "${!dv}" "$scratch/home-floor-$k" "$out/floor-$tag-$k.log" "$floor" 0 0
    local fp=pid_fP$k; floors+=("${!fp}")
  done
  launch fF "$disp_F" "$scratch/home-floor-F" "$out/floor-$tag-F.log" "$floor" 0 0
  launch fM "$disp_M" "$scratch/home-floor-M" "$out/floor-$tag-M.log" "$floor" 0 0
  sleep 1
  for k in $(seq 0 $((np - 1))); do
    launch "p$k" "${disps[$k]}" "$scratch/home-$k" "$out/${labels[$k]}-$tag.log" "${binaries[$k]}"
    local pp=pid_p$k; progs+=("${!pp}")
  done
  for k in $(seq 0 $((np - 1))); do
    wins+=("$(find_window "${disps[$k]}" 'Purrl!')") || { echo "no Purrl! window ($tag)" >&2; exit 1; }
  done
  local fwin
  fwin=$(find_window "$disp_M" purrl-floor) || { echo "no floor window ($tag)" >&2; exit 1; }
  sleep 2
  local X Y WIDTH HEIGHT
  eval "$(on "${disps[0]}" xdotool getwindowgeometry --shell "${wins[0]}" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  local px=$X py=$Y pw=$WIDTH ph=$HEIGHT
  eval "$(on "$disp_M" xdotool getwindowgeometry --shell "$fwin" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  local fx=$X fy=$Y fw=$WIDTH fh=$HEIGHT
  echo "$tag program window ${pw}x$ph+$px+$py floor window ${fw}x$fh+$fx+$fy" >> "$out/details.txt"

  local scen minimised=
  for scen in window-chasing window-glide window-asleep desktop-chasing desktop-asleep; do
    # In this order whatever the list's: desktop mode comes once, last.
    [[ ",$scenarios," == *",$scen,"* ]] || continue
    if [[ $scen == desktop-* && -z $minimised ]]; then
      for k in $(seq 0 $((np - 1))); do on "${disps[$k]}" xdotool windowminimize "${wins[$k]}"; done
      minimised=1
      sleep 2
    fi
    case $scen in
      window-chasing)
        for d in "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"; do
          move "$d" jump $((px + 60)) $((py + 80)) $((px + pw - 60)) $((py + ph - 60)) 300
        done
        sleep 5 ;;
      window-glide)
        # Over the program's window on P (the same path on F and I), over
        # the floor on M: the floor under the same motion is the reference.
        for d in "${disps[@]}" "$disp_F" "$disp_I"; do
          move "$d" glide $((px + 40)) $((py + 60)) $((pw - 80)) $((ph - 100)) 125
        done
        move "$disp_M" glide $((fx + 40)) $((fy + 60)) $((fw - 80)) $((fh - 100)) 125
        sleep 5 ;;
      window-asleep)
        for d in "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"; do on "$d" xdotool mousemove $((px + pw / 2)) $((py + ph / 2)); done
        device_move "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"
        sleep 18 ;;
      desktop-chasing)
        for d in "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"; do
          move "$d" jump $((sw * 55 / 100)) $((sh * 25 / 100)) $((sw * 94 / 100)) $((sh * 85 / 100)) 300
        done
        sleep 5 ;;
      desktop-asleep)
        for d in "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"; do on "$d" xdotool mousemove $((sw * 72 / 100)) $((sh * 55 / 100)); done
        device_move "${disps[@]}" "$disp_F" "$disp_I" "$disp_M"
        sleep 18 ;;
    esac
    alive "${progs[@]}" "${floors[@]}" "$pid_fF" "$pid_fM" || { echo "a measured process ended ($tag $scen)" >&2; exit 1; }
    # Columns: time, then per program: program, its floor, its desktop;
    # then the lone floor, its desktop, the idle desktop, the floor under
    # motion and its desktop.
    local series=() s samples=$out/samples-$tag-$scen.txt n i line
    for k in $(seq 0 $((np - 1))); do series+=("${progs[$k]}" "${floors[$k]}" "${desks[$k]}"); done
    series+=("$pid_fF" "$desk_F" "$desk_I" "$pid_fM" "$desk_M")
    for k in $(seq 0 $((np - 1))); do threads "${progs[$k]}" > "$out/threads-$tag-$scen-${labels[$k]}.before"; done
    : > "$samples"
    n=$(( (seconds + slice - 1) / slice ))
    for i in $(seq 0 "$n"); do
      [ "$i" = 0 ] || sleep "$slice"
      line=$(date +%s%N)
      # shellcheck disable=SC2086
      for s in "${series[@]}"; do line+=" $(cpu_ns $s)"; done
      echo "$line" >> "$samples"
    done
    for k in $(seq 0 $((np - 1))); do threads "${progs[$k]}" > "$out/threads-$tag-$scen-${labels[$k]}.after"; done
    # Per desktop process, for the details: what each costs over the interval.
    for s in "${desks[@]}" "$desk_F" "$desk_I" "$desk_M"; do
      local q
      for q in $s; do printf '%s %s %s ' "$(cat /proc/"$q"/comm 2>/dev/null)" "$q" "$(cpu_ns "$q")"; done
      echo
    done > "$out/desktop-$tag-$scen.after"
    stop_movers
    local rate=$mover_rate
    on "${disps[0]}" import -window root "$out/$tag-$scen.png" 2>/dev/null || true
    alive "${progs[@]}" || { echo "a program ended during $tag $scen" >&2; exit 1; }
    for k in $(seq 0 $((np - 1))); do
      local mem fmem ref=1
      mem=$(memory "${progs[$k]}")
      fmem=$(memory "${floors[$k]}")
      # Under continuous motion the reference is the floor under the same motion.
      [ "$scen" = window-glide ] && ref=M
      cpu_rows+=("$(awk -v np="$np" -v k="$k" -v ref="$ref" -v ticks_ms="$tick_ms" \
        -v name="$scen" -v label="${labels[$k]}" -v tag="$tag" -v mem="$mem" -v fmem="$fmem" -v rate="${rate:-}" '
        function med(a, n,   i, j, t) {
          for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
          return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        { for (c = 1; c <= NF; c++) v[NR, c] = $c; rows = NR }
        END {
          base = 1 + 3 * k; f = 2 + 3 * np
          for (r = 2; r <= rows; r++) {
            dt = v[r, 1] - v[r - 1, 1]; i = r - 1
            d_p = (v[r, base + 1] - v[r - 1, base + 1]) / dt * 100
            d_fp = (v[r, base + 2] - v[r - 1, base + 2]) / dt * 100
            d_dp = (v[r, base + 3] - v[r - 1, base + 3]) / dt * 100
            d_ff = (v[r, f] - v[r - 1, f]) / dt * 100
            d_df = (v[r, f + 1] - v[r - 1, f + 1]) / dt * 100
            d_di = (v[r, f + 2] - v[r - 1, f + 2]) / dt * 100
            d_fm = (v[r, f + 3] - v[r - 1, f + 3]) / dt * 100
            d_dm = (v[r, f + 4] - v[r - 1, f + 4]) / dt * 100
            if (ref == "M") { d_ff = d_fm; d_df = d_dm; d_fp = d_fm }
            prog[i] = d_p; flo[i] = d_fp
            xp[i] = d_dp - (ref == "M" ? (v[r, f + 1] - v[r - 1, f + 1]) / dt * 100 : d_df)
            xf[i] = d_df - d_di
            # The floor beside the program, in the same seconds, not the
            # lone one: a floor alone on its display costs less.
            wp[i] = d_p + xp[i]; wf[i] = d_fp + xf[i]
          }
          n = rows - 1
          total_s = (v[rows, 1] - v[1, 1]) / 1e9
          us = (v[rows, base + 1] - v[1, base + 1]) / 1e3 / (total_s * 1000 / ticks_ms)
          mp = med(prog, n); mf = med(flo, n); mxp = med(xp, n); mxf = med(xf, n)
          mwp = med(wp, n); mwf = med(wf, n)
          split(mem, m, " "); split(fmem, fm, " ")
          printf "%-15s %-6s %6.3f %6.3f %5.2f  %6.3f %6.3f %5.2f  %5.0f  %5.1f %5.1f %5.1f  %5.1f %5.1f%s\n",
            name, label, mp, mf, (mf > 0 ? mp / mf : 0), mxp, mxf, (mwf > 0 ? mwp / mwf : 0), us,
            m[1], m[2], m[3], fm[2], fm[3], (rate != "" ? "  " rate "/s" : "")
        }' "$samples")")
      echo "${cpu_rows[-1]}" >> "$out/rows-cpu.txt"
      echo "$run $tag ${cpu_rows[-1]}" >> "$out/runs-cpu.txt"
    done
    {
      echo "$tag $scen"
      for k in $(seq 0 $((np - 1))); do
        echo "  ${labels[$k]} threads (CPU ms over the interval):"
        join <(sort "$out/threads-$tag-$scen-${labels[$k]}.before") \
             <(sort "$out/threads-$tag-$scen-${labels[$k]}.after") 2>/dev/null |
          awk '{printf "    %-20s %8.1f\n", $2, ($5 - $3) / 1e6}'
      done
    } >> "$out/details.txt"
  done
  cpu_rows+=("--- $tag")
  echo "--- $tag" >> "$out/rows-cpu.txt"
  stop_sessions
}

# --- Memory: window and desktop mode at each size -----------------------------
# xserver_memory DISPLAY XPID FILE: the pixmaps the X server holds for all
# its clients and its resident size, in MB; each client's line kept in FILE.
xserver_memory() {
  on "$1" "$xres" > "$3" 2>/dev/null || true
  awk '$1=="total" {printf "%.1f", $2/1048576}' "$3"
  awk '$1=="VmRSS:" {printf " %.1f\n", $2/1024}' /proc/"$2"/status
}
memory_rows=()
measure_memory() {
  local kind=$1 size=$2 sw sh k tag=$1-$2
  sw=${size%x*}; sh=${size#*x}
  local progs=() disps=() floors=() wins=()
  for k in $(seq 0 $((np - 1))); do
    start_session "M$k" "$size" "$kind"
    local dv=disp_M$k; disps+=("${!dv}")
    launch "mf$k" "${!dv}" "$scratch/home-mfloor-$k" /dev/null "$floor" 0 0
    local fp=pid_mf$k; floors+=("${!fp}")
  done
  sleep 1
  for k in $(seq 0 $((np - 1))); do
    launch "mp$k" "${disps[$k]}" "$scratch/home-m$k" "$out/${labels[$k]}-memory-$tag.log" "${binaries[$k]}"
    local pp=pid_mp$k; progs+=("${!pp}")
  done
  for k in $(seq 0 $((np - 1))); do
    wins+=("$(find_window "${disps[$k]}" 'Purrl!')") || { echo "no Purrl! window ($tag)" >&2; exit 1; }
  done
  local X Y WIDTH HEIGHT
  eval "$(on "${disps[0]}" xdotool getwindowgeometry --shell "${wins[0]}" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  for k in $(seq 0 $((np - 1))); do
    move "${disps[$k]}" jump $((X + 60)) $((Y + 80)) $((X + WIDTH - 60)) $((Y + HEIGHT - 60)) 300
  done
  sleep 6
  local wmem=() fmem=() wx=() xpids=()
  for k in $(seq 0 $((np - 1))); do
    local dk=desk_M$k xpid
    read -r xpid _ <<<"${!dk}"
    xpids+=("$xpid")
    wmem+=("$(memory "${progs[$k]}")"); fmem+=("$(memory "${floors[$k]}")")
    wx+=("$(xserver_memory "${disps[$k]}" "$xpid" "$out/xres-$tag-window-${labels[$k]}.txt")")
  done
  stop_movers
  for k in $(seq 0 $((np - 1))); do
    on "${disps[$k]}" xdotool windowminimize "${wins[$k]}"
    # Far corners, 4 s apart: the cat runs long stretches across the desktop.
    move "${disps[$k]}" jump $((sw * 40 / 100)) $((sh * 10 / 100)) $((sw * 95 / 100)) $((sh * 90 / 100)) 4000
  done
  sleep 15
  for k in $(seq 0 $((np - 1))); do
    alive "${progs[$k]}" || { echo "${labels[$k]} ended in desktop mode at $size" >&2; exit 1; }
    local dx
    dx=$(xserver_memory "${disps[$k]}" "${xpids[$k]}" "$out/xres-$tag-desktop-${labels[$k]}.txt")
    # shellcheck disable=SC2046  # the figures are separate fields
    memory_rows+=("$(printf '%-10s %-11s %-6s  %5s %5s %5s  %5s %5s %5s %5s  %5s %5s %5s  %6s %6s  %6s %6s' "$kind" "$size" "${labels[$k]}" \
      ${wmem[$k]% *} $(memory "${progs[$k]}") ${fmem[$k]% *} ${wx[$k]% *} ${dx% *} ${wx[$k]#* } ${dx#* })")
    echo "${memory_rows[-1]}" >> "$out/rows-memory.txt"
    echo "$run ${memory_rows[-1]}" >> "$out/runs-memory.txt"
  done
  on "${disps[0]}" import -window root "$out/memory-$tag.png" 2>/dev/null || true
  stop_movers
  stop_sessions
}

: > "$out/details.txt"
: > "$out/rows-cpu.txt"
: > "$out/rows-memory.txt"
: > "$out/runs-cpu.txt"
: > "$out/runs-memory.txt"
measure_startups
measure_exits
for run in $(seq "$runs"); do
  for kind in "${sessions[@]}"; do
    for size in ${memory_sizes//,/ }; do
      measure_memory "$kind" "$size"
    done
    for size in ${sizes//,/ }; do
      measure_cpu "$kind" "$size"
    done
  done
  # What the machine did besides: its load at the end of each run.
  echo "run $run load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >> "$out/details.txt"
done

{
  echo "CPU in % of one core, medians of ${slice} s slices over ${seconds} s a scenario; tick ${tick_ms} ms"
  echo "own = the process alone (ratio to the floor beside it; under continuous motion to the floor under that motion)"
  echo "X+ = X server, window manager, panel and compositor work added (P - F for the program; F - I, or M - I, for the floor)"
  echo "whole = own + X+, program against floor"
  printf '%-15s %-6s %6s %6s %5s  %6s %6s %5s  %5s  %5s %5s %5s  %5s %5s\n' scenario build \
    own floor ratio "X+" "fl X+" whole "us/t" RSS PSS USS "flPSS" "flUSS"
  for r in "${cpu_rows[@]}"; do echo "$r"; done
  echo
  echo "Memory in MB (RSS PSS USS; the floor beside it), window mode after 6 s chasing, desktop mode after 15 s running between far corners"
  echo "X server: the pixmaps it holds for all clients of the display (X-Resource), its resident size; in window (w) and desktop (d) mode"
  printf '%-10s %-11s %-6s  %5s %5s %5s  %5s %5s %5s %5s  %5s %5s %5s  %6s %6s  %6s %6s\n' session size build \
    wRSS wPSS wUSS dRSS dPSS dUSS peak flRSS flPSS flUSS wXpix dXpix wXrss dXrss
  for r in "${memory_rows[@]}"; do echo "$r"; done
  if [ "$runs" -gt 1 ]; then
    echo
    echo "Medians of $runs runs [lowest-highest]"
    python3 "$repo/tools/perf/summarise.py" "$out/runs-cpu.txt" "$out/runs-memory.txt"
  fi
  grep '^run .* load' "$out/details.txt" || true
  echo
  for r in "${startup_table[@]}"; do echo "$r"; done
  for r in "${exit_table[@]}"; do echo "$r"; done
  echo "details: $out"
} | tee "$out/table.txt"
