#!/usr/bin/env bash
# Holds the desktop surface's cost in the X server, the window manager and
# the compositor: bench/present_bench's BM_DesktopSurfaceServerMemory under
# throw-away X desktops (Xvfb and openbox, without and with picom) at a
# small and the largest screen; fails when the pixmaps the X server holds
# for all its clients, or the X server's resident size, grow by more than
# the aim while the cat walks every part of the screen.
#   bench/surface_memory.sh [--build DIR] [--sizes LIST] [--aim MB]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build
sizes=1280x800,7680x4320
aim=5
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --aim) aim=$2; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done
bench=$build/bench/present_bench
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target present_bench)" >&2; exit 1; }

pidfile=
trap '[ -z "$pidfile" ] || "$repo/tests/e2e/xsession.sh" stop "$pidfile"' EXIT
over=0
for kind in plain compositor; do
  for size in ${sizes//,/ }; do
    flag=; [ "$kind" = compositor ] && flag=--compositor
    read -r disp pidfile < <("$repo/tests/e2e/xsession.sh" start $flag --no-panel --size "$size")
    out=$(DISPLAY=$disp PURRL_XSERVER_PID=$(head -n1 "$pidfile") "$bench" \
      --benchmark_filter=ServerMemory --benchmark_format=json 2>/dev/null)
    "$repo/tests/e2e/xsession.sh" stop "$pidfile"
    pidfile=
    line=$(python3 -c '
import json, sys
aim = float(sys.argv[1])
b = json.loads(sys.stdin.read())["benchmarks"][0]
keys = ["pixmaps_MB", "pixmaps_peak_MB", "server_rss_MB", "server_peak_MB"]
worst = max(b.get(k, 0) for k in keys)
print(" ".join("%s %.2f" % (k, b.get(k, float("nan"))) for k in keys),
      "over" if worst > aim else "ok")' "$aim" <<<"$out")
    echo "$kind $size: $line"
    case $line in *over) over=1 ;; esac
  done
done
if [ $over = 1 ]; then
  echo "the desktop surface costs the X server more than $aim MB" >&2
  exit 1
fi
