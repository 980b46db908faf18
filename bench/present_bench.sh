#!/usr/bin/env bash
# Runs bench/present_bench under throw-away X desktops (Xvfb and openbox,
# with or without the picom compositor) at several screen sizes: presenting
# through the cat window and the desktop surface, and the desktop surface's
# memory, each size in a fresh process so the memory growth is its own.
#   bench/present_bench.sh [--build DIR] [--sizes LIST] [--compositor off|on|both]
#                          [-- BENCHMARK OPTIONS...]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-perf
sizes=1280x800,1920x1080,3840x2160
mode=both
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --compositor) mode=$2; shift ;;
    --) shift; break ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done
bench=$build/bench/present_bench
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target present_bench)" >&2; exit 1; }
case $mode in off) kinds=(plain) ;; on) kinds=(compositor) ;; both) kinds=(plain compositor) ;;
  *) echo "--compositor takes off, on or both" >&2; exit 2 ;; esac

pidfile=
trap '[ -z "$pidfile" ] || "$repo/tests/e2e/xsession.sh" stop "$pidfile"' EXIT
for kind in "${kinds[@]}"; do
  for size in ${sizes//,/ }; do
    flag=; [ "$kind" = compositor ] && flag=--compositor
    read -r disp pidfile < <("$repo/tests/e2e/xsession.sh" start $flag --no-panel --size "$size")
    echo "== $kind $size"
    # The memory first, alone in its process; then the presenting figures.
    DISPLAY=$disp "$bench" --benchmark_filter=Memory "$@" 2>/dev/null | grep -E '^BM_'
    DISPLAY=$disp "$bench" --benchmark_filter=Present "$@" 2>/dev/null | grep -E '^BM_'
    "$repo/tests/e2e/xsession.sh" stop "$pidfile"
    pidfile=
  done
done
