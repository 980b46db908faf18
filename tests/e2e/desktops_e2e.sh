#!/usr/bin/env bash
# Desktop mode under the window managers of the common X11 desktops, each
# started as its session starts it (a session bus of its own with DISPLAY in
# its activation environment, its own home and XDG folders):
#   xfce    xfwm4 (compositing on), xfce4-panel with its notification area,
#           xfdesktop
#   mate    marco (compositing off), mate-panel with its notification area,
#           caja's desktop
#   kde     kwin_x11 (--compositor: compositing on), pcmanfm's desktop
#   gnome   mutter --x11 (always compositing), pcmanfm's desktop
# Then:
#   1. minimise: for 5 s the window stays unmapped and the surface stays;
#   2. the cat comes to the pointer over the desktop, and the desktop's
#      pixels around it are as they were before the program started;
#   3. a click on the desktop and (but under marco) the activation of the
#      file manager's desktop window, then the pointer elsewhere: the
#      surface is stacked above that window, the cat is still shown and
#      comes there;
#   4. with a tray: Close from its menu stores the minimised placement
#      (show command 2) and the next start goes straight to desktop mode;
#   5. the program's own way back (the tray icon's activation where there is
#      a tray, else the taskbar's activation of the minimised window) brings
#      the window back and the surface goes;
#   6. SIGTERM ends the program with code 0.
#   desktops_e2e.sh PURRL_BINARY ARTIFACT_DIR DESKTOP [--compositor]
# Exit codes: 0 passed, 1 failed, 77 skipped (the desktop is not installed).
set -uo pipefail

usage="usage: desktops_e2e.sh PURRL_BINARY ARTIFACT_DIR xfce|mate|kde|gnome [--compositor]"
purrl=${1:?$usage}
art=${2:?$usage}
desktop=${3:?$usage}
compositor=0
[ "${4:-}" = --compositor ] && compositor=1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
. "$here/sni_common.sh"
e2e_need_tools Xvfb xdotool xdpyinfo xwininfo xprop xsetroot import convert dbus-daemon \
  dbus-update-activation-environment gdbus
case $desktop in
  xfce) e2e_need_tools xfwm4 xfce4-panel xfdesktop ;;
  mate) e2e_need_tools marco mate-panel caja ;;
  kde) e2e_need_tools kwin_x11 pcmanfm ;;
  gnome) e2e_need_tools mutter pcmanfm ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
art=$(realpath -m "$art")
rm -rf "$art"
e2e_private_home "$art/home"
export XDG_DATA_HOME=$art/home/data XDG_CACHE_HOME=$art/home/cache
export XDG_SESSION_TYPE=x11
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
reg=$XDG_CONFIG_HOME/purrl/user.reg

failures=()
purrl_pid=
session_pidfile=
trap e2e_cleanup EXIT
say() { echo "$*" | tee -a "$art/steps.txt"; }
# A process of the desktop, ended with the X server.
start() {
  "$@" >>"$art/desktop.log" 2>&1 &
  echo $! >>"$session_pidfile"
}

out=$("$here/xsession.sh" start --no-wm --size 1280x800) || { echo "FAIL: the X server did not start"; exit 1; }
read -r DISPLAY session_pidfile <<<"$out"
export DISPLAY
# The session's bus, as a desktop session starts one: services it starts
# (the panels' applets, the settings daemons) find the display.
read -r bus bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
[ -n "${bus_pid:-}" ] || { echo "FAIL: no session bus"; exit 1; }
echo "$bus_pid" >>"$session_pidfile"
export DBUS_SESSION_BUS_ADDRESS=$bus
dbus-update-activation-environment DISPLAY HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
  XDG_RUNTIME_DIR XDG_SESSION_TYPE
# pcmanfm's desktop in one colour, so the cat can be told from it.
mkdir -p "$XDG_CONFIG_HOME/pcmanfm/default"
printf '[*]\nwallpaper_mode=color\ndesktop_bg=#3a6ea5\ndesktop_fg=#ffffff\ndesktop_shadow=#000000\n' \
  >"$XDG_CONFIG_HOME/pcmanfm/default/desktop-items-0.conf"

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
case $desktop in
  xfce) start xfwm4 --compositor=on ;;
  mate) start marco --no-composite ;;
  # KWin's default on a software renderer is no compositing; OpenGL 2 it
  # does there.
  kde)
    if [ $compositor = 1 ]; then KWIN_COMPOSE=O2 start kwin_x11; else KWIN_COMPOSE=N start kwin_x11; fi ;;
  gnome) start mutter --x11 --replace ;;
esac
poll 100 wm_ready || { fail "the window manager did not start"; finish; }
case $desktop in
  xfce) start xfce4-panel; start xfdesktop ;;
  mate) start mate-panel; start caja -n --force-desktop ;;
  *) start pcmanfm --desktop ;;
esac
wm=$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $5}')" _NET_WM_NAME | cut -d'"' -f2)
# A file manager's desktop: a managed client of the desktop type.
desktop_window() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DESKTOP && { echo "$id"; return 0; }
  done
  return 1
}
fm_desktop() { desktop_window >/dev/null; }
poll 150 fm_desktop || { fail "no file manager's desktop window"; finish; }
# The tray: a StatusNotifierItem host on the bus, or an XEmbed tray.
tray=0
case $desktop in
  xfce | mate)
    sni_watcher() { gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher >/dev/null 2>&1; }
    poll 150 sni_watcher && tray=1
    [ $tray = 1 ] || fail "the panel's notification area did not come" ;;
esac
# The desktop settles (wallpaper drawn, icons laid out).
sleep 2
say "desktop $desktop: window manager \"$wm\", --compositor: $compositor, tray: $tray"
shot 00-bare
bare=$art/00-bare.png

"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { fail "the window \"Purrl!\" did not appear"; finish; }
sleep 1
shot 01-window
# ---------------------------------------------------------------- step 1
xdotool windowminimize "$main"
# Back on screen: some window managers keep a minimised window mapped.
shown() { viewable "$1" && ! iconic "$1"; }
surface_id() { xdotool search --name '^Purrl! desktop$' 2>/dev/null | head -n1; }
surface_shown() { local s; s=$(surface_id); [ -n "$s" ] && viewable "$s"; }
poll 80 surface_shown || fail "no desktop surface after the minimise"
px=900 py=450
xdotool mousemove $px $py
held=1
for i in $(seq 10); do
  if shown "$main"; then fail "the window came back by itself ${i}/2 s after the minimise"; held=0; break; fi
  surface_shown || { fail "the surface went by itself ${i}/2 s after the minimise"; held=0; break; }
  sleep 0.5
done
[ $held = 1 ] && say "5 s after the minimise: window unmapped, surface shown"
surface=$(surface_id)
[ -n "$surface" ] && xprop -id "$surface" _NET_WM_WINDOW_TYPE _NET_WM_STATE >"$art/surface-props.txt" 2>&1
xprop -root _NET_CLIENT_LIST_STACKING >"$art/stacking.txt" 2>&1
if [ -n "$surface" ] && in_taskbar "$surface"; then fail "the surface is in the taskbar"; fi

# ---------------------------------------------------------------- step 2
# The cat near the pointer: the desktop's pixels changed there, and only
# by the cat: the box of what changed is a cat's size.
cat_at() {
  local x=$1 y=$2 n bb
  shot peek
  read -r n bb <<<"$(changed_from "$art/peek.png" "$bare" $((x - 120)) $((y - 120)) 240 240)"
  cat_pixels=$n cat_box=$bb
  # Come to the pointer: the middle of what changed near the box's middle.
  [ "$n" -ge 20 ] && [[ $bb =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local cx=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) cy=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
  [ $((cx - 120)) -le 50 ] && [ $((120 - cx)) -le 50 ] && [ $((cy - 120)) -le 50 ] && [ $((120 - cy)) -le 50 ]
}
# changed_from IMG BASE X Y W H -> "COUNT WxH+X+Y" of the area's pixels that
# differ from the same pixels of BASE.
changed_from() {
  local g=${5}x${6}+${3}+${4}
  convert "${1}[$g]" "${2}[$g]" -compose difference -composite +repage \
    -separate -evaluate-sequence max -threshold 12% \
    -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null || echo "0 -"
}
small_box() { [[ $1 =~ ^([0-9]+)x([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -le 100 ] && [ "${BASH_REMATCH[2]}" -le 100 ]; }
# expect_cat SHOT WHEN: the cat comes to the pointer at $px,$py within 10 s,
# and nothing but the cat changed around it; SHOT keeps the screen.
expect_cat() {
  if poll 100 cat_at $px $py; then
    cp "$art/peek.png" "$art/$1.png"
    say "$2 the cat came to $px,$py: $cat_pixels pixels in $cat_box"
    small_box "$cat_box" || fail "$2 the desktop around the cat changed: $cat_pixels pixels in $cat_box ($1.png)"
  else
    cp "$art/peek.png" "$art/$1-no-cat.png"
    fail "$2 no cat came to the pointer at $px,$py ($1-no-cat.png)"
  fi
}
expect_cat 02-cat-at-pointer "after the minimise"

# ---------------------------------------------------------------- step 3
# A click on the desktop goes to the file manager's window through the
# surface, and the window manager may raise that window then (KWin); so
# may its activation (mutter), as when the desktop gets the focus back.
xdotool click 1
sleep 0.5
fm=$(desktop_window)
# marco raises an activated desktop window too but offers no way to stack
# another above it again (no _NET_RESTACK_WINDOW): a click does not raise
# it there.
[ "$desktop" = mate ] || xdotool windowactivate "$fm" 2>/dev/null
sleep 1
# Bottom to top, the surface (where the window manager manages it) is
# above the file manager's desktop.
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
echo "after the click: $stacking" >>"$art/stacking.txt"
if [ -n "$surface" ]; then
  # shellcheck disable=SC2086
  sp=$(index_of "$surface" $stacking) fp=$(index_of "$fm" $stacking)
  [ "$sp" -lt 0 ] || [ "$sp" -gt "$fp" ] ||
    fail "the file manager's desktop is stacked above the surface (surface $sp, desktop $fp)"
fi
px=500 py=300
xdotool mousemove $px $py
expect_cat 03-cat-after-click "after a click on the desktop"
shown "$main" && fail "the window came back after the click on the desktop"

# ---------------------------------------------------------------- step 4
# The window manager has rewritten the withdrawn window's state by now
# (xfwm4, marco): the program still holds it minimised.
if [ $tray = 1 ]; then
  if poll 50 find_item && menu_path_of && close=$(item_id _Close) && [ -n "$close" ]; then
    menu_call Event "$close" clicked '<0>' 0 >/dev/null
    wait_exit 100 || fail "Close from the tray did not end the program"
    [ "${exit_code:-}" = 0 ] || fail "Close from the tray ended the program with code ${exit_code:-?}"
    case $(window_pos) in
      *,2,-1,-1,-1,-1,*) say "Close from the tray in desktop mode stored WindowPos \"$(window_pos)\"" ;;
      *) fail "Close from the tray in desktop mode stored WindowPos \"$(window_pos)\", not minimised" ;;
    esac
    "$purrl" >>"$art/purrl.log" 2>&1 &
    purrl_pid=$!
    main=
    if poll 100 surface_shown && sleep 1 && main=$(xdotool search --name '^Purrl!$' 2>/dev/null | head -n1) &&
      [ -n "$main" ] && ! shown "$main"; then
      say "the next start went straight to desktop mode"
    else
      fail "the next start did not go straight to desktop mode"
    fi
  else
    fail "no Close in the tray menu of the program"
  fi
fi

# ---------------------------------------------------------------- step 5
if [ $tray = 1 ]; then
  # What a click on the tray icon does: the item's activation.
  item=$(gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'" |
    while read -r it; do
      svc=${it%%/*} path=/${it#*/}
      [ "$path" = "/$it" ] && path=/StatusNotifierItem
      id=$(gdbus call --session -d "$svc" -o "$path" -m org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierItem Id 2>/dev/null)
      grep -qi purrl <<<"$id" && { echo "$svc $path"; break; }
    done)
  if [ -n "$item" ]; then
    read -r svc path <<<"$item"
    gdbus call --session -d "$svc" -o "$path" -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
    way="the tray icon's activation"
  else
    fail "no tray item of the program on the bus"
    way=none
  fi
else
  xdotool windowactivate "$main" 2>/dev/null
  way="the taskbar's activation"
fi
if poll 50 shown "$main"; then
  surface_gone() { ! surface_shown; }
  poll 30 surface_gone || fail "the surface stayed after the window came back"
  sleep 0.5
  shot 04-restored
  say "the window came back through $way"
else
  shot 04-not-restored
  fail "the window did not come back through $way"
fi

# ---------------------------------------------------------------- step 6
kill -TERM "$purrl_pid"
wait "$purrl_pid"
code=$?
purrl_pid=
[ "$code" = 0 ] || fail "SIGTERM ended the program with code $code"
rm -f "$art/peek.png"
finish
