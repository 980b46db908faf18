#!/usr/bin/env bash
# Purrl! with a StatusNotifierItem tray (status-notifier-watcher and
# gtk-sni-tray-standalone) on a throw-away X desktop with its own session bus:
#   1. started before any panel, minimising leaves the window in the taskbar;
#   2. the tray started later gets the icon at once, and the waiting window
#      leaves the taskbar;
#   3. the item publishes the tray menu over D-Bus (com.canonical.dbusmenu):
#      its items, every toggle declared one in the first layout (hosts built
#      on Qt read that once), greyed Sound without a sound card, Track
#      checked as the update handler says when the menu opens; the item's
#      title "Purrl!" and its icon's theme name;
#   4. a right click on the icon opens the host's menu and no second popup of
#      our own; Escape closes it;
#   5. choosing Track through the menu's "clicked" event toggles tracking;
#   5a. "Start with the desktop" writes the autostart entry, which a session's
#      autostart rules read as "start the program with --desktop", checks
#      the item, and removes it again; an entry written or removed by
#      someone else shows as the menu opens; the host's menu with its check
#      marks is photographed;
#   6. a left click on the icon (the host's activation) restores the window;
#   7. minimised again and the tray gone, the window is back in the taskbar,
#      minimised, with the cat still on the desktop;
#   8. the tray back, "clicked" on Close ends the program with code 0.
#
#   sni_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tray host or X tools missing).
set -uo pipefail

purrl=${1:?usage: sni_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: sni_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"

e2e_need_tools Xvfb openbox xdotool xdpyinfo xwininfo xprop xsetroot import convert \
  dbus-run-session gdbus status-notifier-watcher gtk-sni-tray-standalone
# A session bus of its own, gone with the run.
if [ -z "${PURRL_SNI_PRIVATE_BUS:-}" ]; then
  PURRL_SNI_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
# The icon theme has the program's icons (the build's, beside its program),
# as where it is installed: the item names its icon beside the pixmaps.
export XDG_DATA_DIRS="$(dirname "$(dirname "$purrl")")/res/art:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
art=$(realpath -m "$art")
rm -rf "$art"
mkdir -p "$art/home/config" "$art/home/runtime"
# Started from a folder with a space and a dollar in its name: the autostart
# entry must quote the path.
mkdir -p "$art/the \$bin"
cp "$purrl" "$art/the \$bin/purrl"
purrl="$art/the \$bin/purrl"
chmod 700 "$art/home/runtime"
export HOME=$art/home XDG_CONFIG_HOME=$art/home/config XDG_RUNTIME_DIR=$art/home/runtime
# No such sound driver: sound is off, so its menu item is greyed.
export SDL_AUDIODRIVER=none-for-this-test
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

failures=()
step=0
shotno=0
last_shot=
purrl_pid=
watcher_pid=
tray_pid=
session_pidfile=

cleanup() {
  stop_tray
  e2e_cleanup
}
trap cleanup EXIT

start_tray() {
  status-notifier-watcher >>"$art/watcher.log" 2>&1 &
  watcher_pid=$!
  poll 50 gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    >/dev/null || fail "the StatusNotifierWatcher did not come up"
  gtk-sni-tray-standalone --bottom >>"$art/tray.log" 2>&1 &
  tray_pid=$!
}
stop_tray() {
  local p
  for p in $tray_pid $watcher_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  tray_pid=
  watcher_pid=
}
. "$here/sni_common.sh"
# Popups of the program's own on the screen: mapped override-redirect
# windows of class purrl (its QMenus; the desktop surface is one too when
# no compositor runs, and is not counted).
purrl_popups() {
  local id n=0
  for id in $(xwininfo -root -children 2>/dev/null | awk '/\("purrl" "purrl"\)/ && !/"Purrl! desktop"/{print $1}'); do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' &&
      xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && n=$((n + 1))
  done
  echo $n
}
# The host's bar (the mapped window of its class that is wide and low);
# Purrl!'s is the only icon in it, at its start: "x y" of the icon's middle.
icon_geom=
find_icon() {
  local id
  for id in $(xdotool search --onlyvisible --class gtk-sni-tray 2>/dev/null); do
    icon_geom=$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
      /Width:/{w=$NF} /Height:/{h=$NF} END{if (w >= 100 && h <= 64) print x + h / 2, y + h / 2}')
    [ -n "$icon_geom" ] && return 0
  done
  return 1
}

# ---------------------------------------------------------------- session
e2e_start_desktop --no-panel

# ---------------------------------------------------------------- step 1
step=1
QT_LOGGING_RULES="${PURRL_SNI_QT_LOG:-}" "$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || { shot no-window; die "the window \"Purrl!\" did not appear"; }
sleep 1
xdotool windowminimize "$main"
poll 50 iconic "$main" || fail "the window did not minimise"
sleep 1
shot no-tray-minimised
in_taskbar "$main" || fail "without a tray the minimised window left the taskbar: no way back"

# ---------------------------------------------------------------- step 2
step=2
start_tray
if poll 100 find_item; then
  say "item $item $item_path"
else
  shot no-item
  die "no StatusNotifierItem of Purrl! registered within 10 s of the tray's start"
fi
poll 50 not_in_taskbar "$main" || fail "with the tray there, the waiting window stayed in the taskbar"
shot tray-appeared

# ---------------------------------------------------------------- step 3
step=3
menu_path_of || die "the item publishes no menu ($menu_path)"
say "menu at $menu_path"
# Before anyone asked the menu to show: what a host reads when it builds it.
t=$(toggles layout_now)
[ "$t" = "$want_toggles" ] || fail "the first layout's toggles are \"$t\", not \"$want_toggles\""
title=$(item_prop Title)
[ "$title" = "Purrl!" ] || fail "the item's title is \"$title\", not \"Purrl!\""
icon_name=$(item_prop IconName)
[ "$icon_name" = "io.github.purrl.Purrl" ] || fail "the item's icon name is \"$icon_name\""
say "title \"$title\", icon name \"$icon_name\", toggles $t"
lay=$(layout)
echo "$lay" >"$art/menu-items.txt"
labels=$(echo "$lay" | cut -d'|' -f2 | paste -sd, -)
want="Open Purrl! _Window,_Settings...,S_ound...,Co_lor...,_Background...,_Track,Start with the desktop,_About Purrl...,_Close"
[ "$labels" = "$want" ] || fail "the menu's items are \"$labels\", not \"$want\""
echo "$lay" | grep -q '|S_ound...|false|' || fail "Sound is not greyed without a sound card: $(echo "$lay" | grep ound)"
echo "$lay" | grep -q '|_Settings...|true|' || fail "Settings is not enabled"
track0=$(echo "$lay" | awk -F'|' '$2 == "_Track" {print $4}')
say "Track toggle-state $track0"

# ---------------------------------------------------------------- step 4
step=4
find_icon || die "no bar of gtk-sni-tray-standalone on the screen"
read -r ix iy <<<"$icon_geom"
shot before-menu
before=$last_shot
xdotool mousemove "$ix" "$iy" click 3
sleep 1.5
shot host-menu
n=$(convert "$before" "$last_shot" -compose difference -composite -threshold 10% \
  -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
say "right click at $ix,$iy: $n pixels changed"
[ "${n:-0}" -ge 2000 ] || fail "a right click on the icon opened no menu ($n pixels changed)"
[ "$(purrl_popups)" = 0 ] || fail "a popup of Purrl!'s own opened beside the host's menu"
xdotool key Escape
sleep 0.5
kill -0 "$purrl_pid" 2>/dev/null || die "the program ended"

# ---------------------------------------------------------------- step 5
step=5
track=$(item_id _Track)
menu_call Event "$track" clicked '<0>' 0 >/dev/null || fail "the Event call on Track failed"
toggled() { [ "$(layout | awk -F'|' '$2 == "_Track" {print $4}')" != "$track0" ]; }
poll 30 toggled || fail "\"clicked\" on Track did not change its check mark (still $track0)"
t=$(toggles layout)
[ "$t" = "$want_toggles" ] || fail "after Track changed, the toggles are \"$t\", not \"$want_toggles\""

# ---------------------------------------------------------------- step 5a
step=5a
entry=$XDG_CONFIG_HOME/autostart/io.github.purrl.Purrl.desktop
autostart_state() { layout | awk -F'|' '$2 == "Start with the desktop" {print $4}'; }
state_is() { [ "$(autostart_state)" = "$1" ]; }
[ ! -e "$entry" ] && state_is 0 || fail "autostart is on before anyone asked ($(autostart_state))"
autostart=$(item_id "Start with the desktop")
menu_call Event "$autostart" clicked '<0>' 0 >/dev/null || fail "the Event call on Start with the desktop failed"
if poll 30 test -s "$entry"; then
  cp "$entry" "$art/autostart.desktop"
  # A fresh session's reading of it, on a desktop of each kind.
  for desktop in LXQt GNOME; do
    argv=$(python3 "$here/xdg_autostart.py" "$entry" "$desktop") ||
      fail "a $desktop session would not start the entry: $argv"
    python3 -c 'import json, sys; sys.exit(json.loads(sys.argv[1]) != [sys.argv[2], "--desktop"])' \
      "$argv" "$purrl" || fail "a $desktop session would run $argv, not \"$purrl\" --desktop"
  done
  say "the session would run $argv"
else
  fail "\"Start with the desktop\" wrote no $entry"
fi
poll 30 state_is 1 || fail "with the entry written, the item is not checked"
# The host's menu with both check marks, to be looked at.
track_on() { [ "$(layout | awk -F'|' '$2 == "_Track" {print $4}')" = 1 ]; }
track_on || { menu_call Event "$track" clicked '<0>' 0 >/dev/null; poll 30 track_on; }
shot before-checked-menu
xdotool mousemove "$ix" "$iy" click 3
sleep 1.5
shot host-menu-checked
xdotool key Escape
sleep 0.5
menu_call Event "$autostart" clicked '<0>' 0 >/dev/null
poll 30 test ! -e "$entry" || fail "unchecking \"Start with the desktop\" left $entry"
poll 30 state_is 0 || fail "with the entry removed, the item is still checked"
# Someone else's change shows when the menu opens next.
cp "$art/autostart.desktop" "$entry"
poll 30 state_is 1 || fail "an entry written meanwhile does not check the item"
rm -f "$entry"
poll 30 state_is 0 || fail "an entry removed meanwhile leaves the item checked"

# ---------------------------------------------------------------- step 6
step=6
xdotool mousemove "$ix" "$iy" click 1
if poll 50 viewable "$main"; then
  shot restored
  in_taskbar "$main" || fail "the restored window is not in the taskbar"
else
  shot not-restored
  fail "a left click on the icon did not bring the window back"
  gdbus call --session -d "$item" -o "$item_path" -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
  poll 50 viewable "$main"
fi

# ---------------------------------------------------------------- step 7
step=7
xdotool windowminimize "$main"
poll 50 not_in_taskbar "$main" || fail "minimised with a tray there, the window stayed in the taskbar"
stop_tray
if poll 50 in_taskbar "$main"; then
  shot tray-gone
  # Back minimised, and desktop mode goes on: the cat stays on the desktop.
  poll 20 iconic "$main" || fail "the window is back in the taskbar, but not minimised"
  viewable "$main" && fail "the window came back on the screen instead of minimised"
  [ -n "$(xdotool search --onlyvisible --name '^Purrl! desktop$' 2>/dev/null)" ] ||
    fail "desktop mode ended when the tray went away: no desktop surface on the screen"
else
  shot tray-gone-window-lost
  fail "the tray went away and the hidden window did not come back to the taskbar"
fi

# ---------------------------------------------------------------- step 8
step=8
start_tray
poll 100 find_item || die "no item after the tray came back"
iconic "$main" || xdotool windowminimize "$main"
poll 50 not_in_taskbar "$main" || fail "the tray came back but the window stayed in the taskbar"
menu_path_of
close=$(item_id _Close)
[ -n "$close" ] || die "no Close in the menu of the tray that came back"
menu_call Event "$close" clicked '<0>' 0 >/dev/null
if ended 100 "$purrl_pid"; then
  purrl_pid=
  [ $rc = 0 ] || fail "the program ended with code $rc after Close"
else
  fail "\"clicked\" on Close did not end the program within 10 s"
fi
[ -s "$XDG_CONFIG_HOME/purrl/user.reg" ] || fail "Close through the tray menu stored no settings"

finish
