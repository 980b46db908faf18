#!/usr/bin/env bash
# The program laid out as installed (bin/purrl beside share/purrl, its data
# folder and working directory) started with the environments a user may
# hand it: a search path with no absolute entry must never run a helper
# planted in the data folder, and a relative HOME or XDG_CONFIG_HOME must
# never put the settings there.
#   environment_e2e.sh PURRL_BINARY WORK_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e_common.sh
. "$here/e2e_common.sh"

purrl=$(realpath "${1:?usage: environment_e2e.sh PURRL_BINARY WORK_DIR}")
work=${2:?usage: environment_e2e.sh PURRL_BINARY WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
e2e_private_home "$work/home"
e2e_need_tools Xvfb xdotool
failures=()
art=$work

prefix=$work/prefix
data=$prefix/share/purrl
mkdir -p "$prefix/bin" "$data"
cp "$purrl" "$prefix/bin/purrl"
# Helpers a toolkit or library may look up by name, planted where the
# program works.
for helper in dbus-launch xdg-open gio; do
  printf '#!/bin/sh\necho "$0" >>"%s/planted-ran"\n' "$work" >"$data/$helper"
  chmod +x "$data/$helper"
done

xvfb_pid=
purrl_pid=
cleanup() {
  if [ -n "$purrl_pid" ]; then kill -9 "$purrl_pid" 2>/dev/null; wait "$purrl_pid" 2>/dev/null; fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
e2e_bare_display "$work/xvfb.log"

# start NAME FOLDER ENV...: runs the laid-out program from FOLDER with the
# environment changed so, until its window shows, then ends it as a logout
# does (the settings are stored); its messages are in $work/NAME.log.
start() {
  local name=$1 folder=$2
  shift 2
  (cd "$folder" && exec env "$@" "$prefix/bin/purrl") >"$work/$name.log" 2>&1 &
  purrl_pid=$!
  if ! poll 150 main_shown; then
    fail "$name: the main window did not come up"
  fi
  sleep 1
  kill -TERM "$purrl_pid"
  poll 100 bash -c "! kill -0 $purrl_pid 2>/dev/null" || fail "$name: the program did not end"
  wait "$purrl_pid"
  purrl_pid=
}

# No absolute entry in PATH, and no session bus given: the standard folders
# are searched instead, never the working folder.
for path in "" ":" "."; do
  rm -f "$work/planted-ran"
  start "path-'$path'" "$work" -u DBUS_SESSION_BUS_ADDRESS PATH="$path"
  if [ -e "$work/planted-ran" ]; then
    fail "PATH='$path': a helper planted in the data folder ran: $(sort "$work/planted-ran" | uniq -c | xargs)"
  fi
done

# A relative HOME is taken from the folder the program was started in.
mkdir -p "$work/start"
start relative-home "$work/start" -u XDG_CONFIG_HOME HOME=rel
[ -s "$work/start/rel/.config/purrl/user.reg" ] ||
  fail "HOME=rel: no store in the start folder's rel/.config/purrl"
# A relative XDG_CONFIG_HOME is ignored: the store goes to HOME's .config.
start relative-config "$work/start" XDG_CONFIG_HOME=relcfg HOME="$work/home"
[ -s "$work/home/.config/purrl/user.reg" ] ||
  fail "XDG_CONFIG_HOME=relcfg: no store in HOME's .config/purrl"
[ ! -e "$work/start/relcfg" ] || fail "XDG_CONFIG_HOME=relcfg: a store in the start folder"
leaked=$(cd "$data" && find . -mindepth 1 -not -name dbus-launch -not -name xdg-open -not -name gio)
[ -z "$leaked" ] || fail "files were made in the data folder: $leaked"
finish
