#!/usr/bin/env bash
# Purrl! on GNOME Shell 43 under Wayland, headless (software rendering), with
# its helper extension: the program's windows on XWayland, the cat on the
# desktop through the extension.
#   1. With the extension enabled before the shell starts, the program says
#      in one line that desktop mode goes through it (the handshake came).
#   2. Minimised, the cat runs to the pointer on the bare desktop.
#   3. A window opened over the cat hides it: the cat is below every window.
#   4. A right-click on the cat's pixels reaches the shell: its desktop menu
#      opens, and the program's window stays minimised.
#   5. The extension turned off: one line, and the window comes back; the
#      cat is gone from the desktop.
#   6. Started without the extension: the line says why the cat stays in its
#      window, a minimise only minimises, nothing of ours is on the desktop.
#   7. The Cat menu's "GNOME Desktop Helper..." turns it on at the click on
#      "Turn On" (keys, as a person without a mouse does): the next minimise
#      brings the cat onto the desktop, without a restart.
# The shell needs a system bus (a private one here) and runs as an
# unprivileged user made for the test (PURRL_GNOME_TEST_USER, default
# purrlgnome), with its own runtime folder and session bus.
#
#   gnome_shell_e2e.sh PURRL_BINARY ARTIFACT_DIR SHELL_TOOL EXTENSIONS_DIR [--measure FLOOR]
# Exit codes: 0 passed, 1 failed, 77 skipped (gnome-shell or a tool missing).
# With --measure (not a test: docs/performance.md) it runs no checks but
# measures, in the same shell one after the other, the CPU of the shell, its
# XWayland and the client while the pointer sweeps and while it rests: with
# no client, with the floor FLOOR (tools/perf/floor.cpp) and with the
# program in desktop mode through the extension.
set -uo pipefail

usage="usage: gnome_shell_e2e.sh PURRL_BINARY ARTIFACT_DIR SHELL_TOOL EXTENSIONS_DIR"
purrl=${1:?$usage}
art=${2:?$usage}
tool=${3:?$usage}
extensions=${4:?$usage}
floor=
[ "${5:-}" = --measure ] && floor=$(realpath "${6:?$usage}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools gnome-shell dbus-daemon dbus-run-session gsettings gnome-extensions xdotool xprop convert
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
tool=$(realpath "$tool")
art=$(realpath -m "$art")
uuid=purrl@purrl.github.io
[ -f "$extensions/$uuid/metadata.json" ] || { echo "FAIL: no extension in $extensions/$uuid"; exit 1; }

user=
if [ "$(id -u)" = 0 ]; then
  user=${PURRL_GNOME_TEST_USER:-purrlgnome}
  command -v runuser >/dev/null 2>&1 || { echo "SKIP: runuser is missing"; exit 77; }
  if ! id "$user" >/dev/null 2>&1; then
    useradd -m "$user" >/dev/null 2>&1 || { echo "SKIP: cannot make the user $user"; exit 77; }
  fi
  runuser -u "$user" -- test -x "$purrl" ||
    { echo "SKIP: $user cannot run $purrl (a folder on the way is closed to others)"; exit 77; }
fi

rm -rf "$art"
home=$art/home
mkdir -p "$home/config" "$home/.local/share/gnome-shell/extensions"
cp -r "$extensions/$uuid" "$home/.local/share/gnome-shell/extensions/"
runtime=$(mktemp -d /tmp/purrl-gnome.XXXXXX)
chmod 700 "$runtime"
[ -n "$user" ] && chown -R "$user:" "$art" "$runtime"
reg=$home/config/purrl/user.reg

base_env=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config"
  XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy LANG=C.UTF-8 NO_AT_BRIDGE=1
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus")
session_env=()
as_user() {
  if [ -n "$user" ]; then
    runuser -u "$user" -- env -i "${base_env[@]}" "${session_env[@]}" "$@"
  else
    env -i "${base_env[@]}" "${session_env[@]}" "$@"
  fi
}

failures=()
step=0
system_bus_pid=
shell_pid=
purrl_pid=
tool_pid=
cleanup() {
  [ -n "$tool_pid" ] && kill "$tool_pid" 2>/dev/null
  [ -n "$purrl_pid" ] && kill -9 "$purrl_pid" 2>/dev/null
  if [ -n "$shell_pid" ]; then
    # The session bus of dbus-run-session ends with the shell.
    kill "$shell_pid" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$shell_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$shell_pid" 2>/dev/null
  fi
  [ -n "$system_bus_pid" ] && kill "$system_bus_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
shotno=0
last_shot=

# ---------------------------------------------------------------- the tool
# One process drives the pointer and takes the screenshots; each command
# gets one answer line.
tool_do() {
  local answer
  echo "$*" >&"${tool_in}"
  read -r -t 20 answer <&"${tool_out}" || answer="error no answer to: $*"
  [ "$answer" = ok ] || { echo "tool: $* -> $answer" >&2; return 1; }
}
grab() { tool_do shot "$1"; }
# The pointer to (X, Y): to the top-left corner first, then relative (the
# tool has no absolute moves).
pointer_at() {
  tool_do move -3000 -3000 && tool_do move "$1" "$2"
}
# Pixels of the box x y w h that differ from the same box of a reference.
differ() {
  local g=${5}x${6}+$3+$4
  convert "${1}[$g]" +repage "${2}[$g]" +repage -compose difference -composite \
    -separate -evaluate-sequence max -threshold 8% -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null ||
    echo "0 -"
}
start_purrl() {
  local log=$1; shift
  as_user sh -c 'echo $$ > "$0"; exec "$@"' "$art/purrl.pid" "$@" >"$log" 2>&1 &
  poll 50 test -s "$art/purrl.pid" || die "the program did not start"
  purrl_pid=$(cat "$art/purrl.pid")
  rm -f "$art/purrl.pid"
}
stop_purrl() {
  [ -n "$purrl_pid" ] || return 0
  kill "$purrl_pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$purrl_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$purrl_pid" 2>/dev/null && { kill -9 "$purrl_pid"; fail "the program did not end on SIGTERM"; }
  purrl_pid=
}
main=
find_main() {
  main=$(as_user xdotool search --name '^Purrl!$' 2>/dev/null | head -1)
  [ -n "$main" ]
}
# The main window's state as mutter keeps it.
hidden() { as_user xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
shown() { ! hidden; }

# ---------------------------------------------------------------- session
as_user dbus-daemon --config-file=/usr/share/dbus-1/session.conf \
  --address="unix:path=$runtime/system_bus" --nofork --print-pid >"$art/system_bus.pid" 2>"$art/system_bus.log" &
poll 50 test -s "$art/system_bus.pid" || die "the private system bus did not start"
system_bus_pid=$(head -1 "$art/system_bus.pid")
# Settings the shell reads at start: the extension on, no hot corner, no
# animation, a plain background the checks can tell the cat from.
cat >"$art/session.sh" <<EOF
#!/bin/sh
echo "\$DBUS_SESSION_BUS_ADDRESS" > "$art/session.address"
gsettings set org.gnome.shell enabled-extensions "['$uuid']"
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'
gsettings set org.gnome.desktop.interface enable-hot-corners false
gsettings set org.gnome.desktop.interface enable-animations false
gsettings set org.gnome.desktop.background picture-uri ''
gsettings set org.gnome.desktop.background picture-uri-dark ''
gsettings set org.gnome.desktop.background color-shading-type solid
gsettings set org.gnome.desktop.background primary-color '#204a87'
gsettings set org.gnome.desktop.session idle-delay 0
gsettings set org.gnome.desktop.screensaver lock-enabled false
gsettings set org.gnome.desktop.notifications show-banners false
echo \$\$ > "$art/shell.pid"
exec gnome-shell --headless --wayland --virtual-monitor 1280x800
EOF
chmod +x "$art/session.sh"
[ -n "$user" ] && chown "$user:" "$art/session.sh"
as_user dbus-run-session -- "$art/session.sh" >"$art/shell.log" 2>&1 &
poll 100 test -s "$art/shell.pid" || die "gnome-shell did not start (log: $art/shell.log)"
shell_pid=$(cat "$art/shell.pid")
poll 150 test -S "$runtime/wayland-0" || die "gnome-shell offers no Wayland display (log: $art/shell.log)"
session_env=(DBUS_SESSION_BUS_ADDRESS="$(cat "$art/session.address")" WAYLAND_DISPLAY=wayland-0
  XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME)
poll 150 as_user gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
  -m org.gnome.Shell.Extensions.GetExtensionInfo "$uuid" >/dev/null 2>&1 ||
  die "gnome-shell does not answer on its bus (log: $art/shell.log)"
# XWayland, which mutter starts for its X clients: its display and key.
xwayland=
for _ in $(seq 100); do
  for c in $(ps -o pid= --ppid "$shell_pid"); do
    if [ "$(cat /proc/"$c"/comm 2>/dev/null)" = Xwayland ]; then xwayland=$c; fi
  done
  [ -n "$xwayland" ] && break
  sleep 0.1
done
[ -n "$xwayland" ] || die "gnome-shell started no XWayland"
read -r -a xargs_ < <(tr '\0' ' ' </proc/"$xwayland"/cmdline)
xdisplay=${xargs_[1]}
xauth=
for i in "${!xargs_[@]}"; do [ "${xargs_[$i]}" = -auth ] && xauth=${xargs_[$((i + 1))]}; done
session_env+=(DISPLAY="$xdisplay" XAUTHORITY="$xauth")
echo "gnome-shell $(gnome-shell --version | awk '{print $3}'), ${session_env[*]}"

coproc TOOL { as_user env QT_QPA_PLATFORM=xcb "$tool" 2>"$art/tool.log"; }
tool_pid=$TOOL_PID
tool_in=${TOOL[1]}
tool_out=${TOOL[0]}
read -r -t 20 ready <&"$tool_out"
[ "$ready" = ready ] || die "the test's tool did not start: $ready $(cat "$art/tool.log")"
# 43 starts in the overview.
tool_do overview off || die "the overview did not close"
sleep 1
pointer_at 1000 600 || die "the pointer cannot be moved"
shot bare
bare=$last_shot

# ---------------------------------------------------------------- cost
# CPU time (ms) of a process so far.
cpu_ms() { awk '{printf "%d", ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"'}' /proc/"$1"/stat 2>/dev/null || echo 0; }
# One phase: the pointer sweeping (back and forth, 300 moves of 20 px in
# about 12 s) or resting 12 s; the CPU each process used, in % of a core.
phase() {
  local what=$1 client=$2 t0 s0 x0 c0=0 t1
  t0=$(date +%s%N); s0=$(cpu_ms "$shell_pid"); x0=$(cpu_ms "$xwayland")
  [ -n "$client" ] && c0=$(cpu_ms "$client")
  if [ "$what" = sweep ]; then
    for i in $(seq 300); do
      if [ $(((i / 30) % 2)) = 0 ]; then tool_do move 20 6; else tool_do move -20 -6; fi
      sleep 0.03
    done
  else
    sleep 12
  fi
  t1=$(date +%s%N)
  local ms=$(((t1 - t0) / 1000000))
  local s=$(($(cpu_ms "$shell_pid") - s0)) x=$(($(cpu_ms "$xwayland") - x0)) c=0
  [ -n "$client" ] && c=$(($(cpu_ms "$client") - c0))
  awk -v n="$3" -v w="$what" -v ms="$ms" -v s="$s" -v x="$x" -v c="$c" \
    'BEGIN { printf "%-28s %-6s shell %5.1f %%  Xwayland %5.1f %%  client %5.1f %%\n", n, w, 100*s/ms, 100*x/ms, 100*c/ms }' |
    tee -a "$art/cost.txt"
}
if [ -n "$floor" ]; then
  for round in 1 2 3; do
    pointer_at 640 400
    phase sweep "" "no client ($round)"
    phase rest "" "no client ($round)"
    as_user sh -c 'echo $$ > "$0"; exec "$1" 700 300' "$art/floor.pid" "$floor" >"$art/floor.log" 2>&1 &
    poll 50 test -s "$art/floor.pid"
    floor_pid=$(cat "$art/floor.pid"); rm -f "$art/floor.pid"
    sleep 3
    phase sweep "$floor_pid" "floor ($round)"
    phase rest "$floor_pid" "floor ($round)"
    kill "$floor_pid"
    start_purrl "$art/purrl-cost.log" "$purrl" --desktop
    poll 150 find_main
    sleep 1
    as_user xdotool windowminimize "$main"
    sleep 3
    phase sweep "$purrl_pid" "purrl desktop mode ($round)"
    phase rest "$purrl_pid" "purrl desktop mode ($round)"
    stop_purrl
  done
  exit 0
fi

# ---------------------------------------------------------------- step 1
step=1
t0=$(date +%s%N)
start_purrl "$art/purrl.log" "$purrl"
poll 150 find_main || { shot no-window; cat "$art/purrl.log"; die "no window \"Purrl!\" on XWayland within 15 s"; }
say "window $main after $((($(date +%s%N) - t0) / 1000000)) ms"
grep -q "desktop mode on Wayland: GNOME Shell's desktop, the pointer from Purrl!'s GNOME Shell extension" "$art/purrl.log" ||
  fail "no line of desktop mode through the extension: $(cat "$art/purrl.log")"

# ---------------------------------------------------------------- step 2
step=2
pointer_at 300 600
as_user xdotool windowminimize "$main"
poll 50 hidden || fail "the window was not minimised"
sleep 1
pointer_at 700 450
cat_near() {
  peek
  read -r n box < <(differ "$art/peek.png" "$bare" 580 330 240 240)
  [ "$n" -gt 150 ]
}
poll 150 cat_near || fail "no cat near the pointer at (700, 450) on the desktop"
sleep 2
shot cat-at-pointer
read -r n box < <(differ "$last_shot" "$bare" 580 330 240 240)
say "cat's pixels near the pointer: $n, box $box"
read -r far _ < <(differ "$last_shot" "$bare" 0 400 300 400)
[ "$far" = 0 ] || fail "the desktop far from the cat changed ($far pixels)"

# ---------------------------------------------------------------- step 3
step=3
tool_do window 560 320 280 260 || fail "the test's window did not open"
window_over() { peek; [ "$(pixel "$art/peek.png" 700 450 | tr a-z A-Z)" = "#3366CC" ]; }
poll 100 window_over || fail "the test's window is not over the cat at (700, 450)"
sleep 1
shot window-over-cat
geom=$(as_user xdotool search --name '^gnome-e2e-window$' getwindowgeometry 2>/dev/null | tr '\n' ' ')
read -r blue _ < <(convert "${last_shot}[200x200+600+350]" +repage -fill black -fuzz 3% -opaque '#3366CC' \
  -fill white +opaque black -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
[ "${blue:-1}" = 0 ] || fail "the cat shows over the window ($blue pixels not the window's; $geom)"
tool_do unwindow
sleep 1

# ---------------------------------------------------------------- step 4
step=4
# The cat's pixels: the changed box near the pointer; the pointer onto its
# middle (the cat may step towards it again: then once more, on the box it
# settled in), and the click while a cat pixel is under the pointer.
on_cat=
for _ in 1 2 3 4 5 6; do
  peek
  read -r n box < <(differ "$art/peek.png" "$bare" 500 250 400 400)
  [ "$n" -gt 0 ] || break
  IFS='x+' read -r bw bh bx by <<<"$box"
  cx=$((500 + bx + bw / 2)); cy=$((250 + by + bh / 2))
  pointer_at "$cx" "$cy"
  sleep 1.5
  peek
  before=$art/peek-before-click.png
  cp "$art/peek.png" "$before"
  if [ "$(differ "$before" "$bare" "$((cx - 1))" "$((cy - 1))" 3 3 | cut -d' ' -f1)" -gt 0 ]; then
    on_cat=1
    break
  fi
done
if [ -n "$on_cat" ]; then
  tool_do button right
  sleep 1
  shot right-click-on-cat
  # GNOME's desktop menu opens at the pointer, below and right of it.
  read -r menu _ < <(differ "$last_shot" "$before" "$cx" "$cy" 160 100)
  say "pixels changed by the click beside the pointer at ($cx, $cy): $menu"
  [ "$menu" -gt 3000 ] || fail "no desktop menu after a right-click on the cat at ($cx, $cy)"
  tool_do key 1  # Escape
else
  fail "the pointer could not be put on the cat's pixels"
fi
hidden || fail "the window came back at a click on the desktop"
sleep 0.5

# ---------------------------------------------------------------- step 5
step=5
as_user gnome-extensions disable "$uuid" || fail "the extension could not be turned off"
poll 50 shown || fail "the window did not come back when the extension went"
sleep 1
shot extension-off
line="the GNOME Shell extension went away: desktop mode is off, the cat is back in its window"
[ "$(grep -c "$line" "$art/purrl.log")" = 1 ] || fail "not one line saying the extension went: $(cat "$art/purrl.log")"
stop_purrl

# ---------------------------------------------------------------- step 6
step=6
pointer_at 700 450
start_purrl "$art/purrl-without.log" "$purrl"
poll 150 find_main || die "no window \"Purrl!\" without the extension"
sleep 1
grep -q "desktop mode is off in this Wayland session, the cat stays in its window: no pointer from Purrl!'s GNOME Shell extension (the extension $uuid is not running" "$art/purrl-without.log" ||
  fail "no line saying why the cat stays in its window: $(cat "$art/purrl-without.log")"
as_user xdotool windowminimize "$main"
poll 50 hidden || fail "the window was not minimised"
sleep 3
shot minimised-without-extension
read -r n _ < <(differ "$last_shot" "$bare" 0 40 1280 760)
[ "$n" = 0 ] || fail "something of ours is on the desktop without the extension ($n pixels)"
hidden || fail "the minimised window came back by itself"

# ---------------------------------------------------------------- step 7
step=7
as_user xdotool windowactivate --sync "$main" 2>/dev/null
poll 50 shown || fail "the window did not come back from the taskbar"
sleep 1
as_user xdotool windowactivate --sync "$main" key alt+c 2>/dev/null
sleep 0.5
as_user xdotool key g
helper=
find_helper() { helper=$(as_user xdotool search --name '^GNOME Desktop Helper$' 2>/dev/null | head -1); [ -n "$helper" ]; }
if poll 50 find_helper; then
  sleep 0.5
  shot helper-dialog
  as_user xdotool windowactivate --sync "$helper" key alt+t 2>/dev/null
  sleep 1
  shot helper-turned-on
  as_user xdotool windowactivate --sync "$helper" key Escape 2>/dev/null
  poll 50 eval '! find_helper' || fail "the dialog did not close at Escape"
  [ "$(as_user gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
       -m org.gnome.Shell.Extensions.GetExtensionInfo "$uuid" 2>/dev/null |
       grep -o "'state': <[0-9.]*>")" = "'state': <1.0>" ] || fail "the extension is not on after \"Turn On\""
  pointer_at 300 600
  as_user xdotool windowminimize "$main"
  poll 50 hidden || fail "the window was not minimised"
  pointer_at 700 450
  poll 150 cat_near || fail "no cat on the desktop after the extension was turned on"
  shot cat-after-turn-on
else
  shot no-helper-dialog
  fail "the Cat menu's \"GNOME Desktop Helper...\" opened no dialog"
fi
stop_purrl
tool_do quit 2>/dev/null
finish
