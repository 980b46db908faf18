#!/usr/bin/env bash
# Purrl!'s tray menu on a StatusNotifierItem host built on Qt: the LXQt panel
# (its status notifier plugin, which is its own watcher), on a throw-away X
# desktop with a session bus and a home of its own. Such a host builds its
# menu once, from the first layout it reads:
#   1. the item shows its pixmaps in the panel (the build's icons are in no
#      icon theme here, so it names none);
#   2. the first layout declares every toggle, before any host asked the
#      menu to show;
#   3. the host's own menu, opened by a right click, shows the check marks
#      of Track and "Start with the desktop" once they are on: the menu with
#      both on differs from the menu with both off (screenshots kept);
#   4. unchecking "Start with the desktop" removes its autostart entry.
#
#   lxqt_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (panel or X tools missing).
set -uo pipefail

purrl=${1:?usage: lxqt_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR}
art=${2:?usage: lxqt_tray_e2e.sh PURRL_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox xdotool xwininfo import convert dbus-run-session gdbus lxqt-panel python3
if [ -z "${PURRL_LXQT_PRIVATE_BUS:-}" ]; then
  PURRL_LXQT_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
[ -x "$purrl" ] || { echo "FAIL: no program at $purrl"; exit 1; }
purrl=$(realpath "$purrl")
art=$(realpath -m "$art")
rm -rf "$art"
mkdir -p "$art/home/config/lxqt" "$art/home/runtime"
chmod 700 "$art/home/runtime"
export HOME=$art/home XDG_CONFIG_HOME=$art/home/config XDG_RUNTIME_DIR=$art/home/runtime
export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
# A panel along the bottom with nothing but the status notifier plugin.
cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true

[panel1]
plugins=statusnotifier
position=Bottom
panelSize=32
iconSize=22
width=100
width-percent=true
desktop=0

[statusnotifier]
alignment=Left
type=statusnotifier
CONF

failures=()
purrl_pid=
panel_pid=
session_pidfile=
cleanup() {
  if [ -n "$panel_pid" ]; then
    kill "$panel_pid" 2>/dev/null
    wait "$panel_pid" 2>/dev/null
  fi
  e2e_cleanup
}
trap cleanup EXIT
. "$here/sni_common.sh"

e2e_start_desktop --no-panel

lxqt-panel >"$art/panel.log" 2>&1 &
panel_pid=$!
host_up() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}
poll 100 host_up || { shot no-panel; fail "the LXQt panel registered no StatusNotifierItem host"; finish; }
"$purrl" >"$art/purrl.log" 2>&1 &
purrl_pid=$!
poll 100 find_item || { shot no-item; fail "no item of Purrl! registered with the panel"; finish; }
menu_path_of || { fail "the item publishes no menu"; finish; }

# The window out of the way of the host's menu, whose check marks are looked
# for beside the icon.
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] && xdotool windowmove "$main" 700 80

# 1. The icon in the panel: the panel's own window, the plugin at its left.
panel=$(xwininfo -root -tree | awk '/"LXQt Panel"/ {print $1; exit}')
geom=$(xwininfo -id "$panel" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
  /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
read -r px py pw ph <<<"$geom"
sleep 1
shot icon
read -r n _ <<<"$(changed "$art/icon.png" "$(pixel "$art/icon.png" $((px + pw - 2)) $((py + ph / 2)))" \
  "$px" "$py" 64 "$ph")"
echo "[1] panel at $px,$py ${pw}x$ph; $n pixels of the icon"
[ "${n:-0}" -ge 100 ] || fail "the panel shows no icon for Purrl! ($n pixels; $art/icon.png)"
[ -z "$(item_prop IconName)" ] || fail "the item names an icon the theme does not have: $(item_prop IconName)"

# 2. The layout the host built its menu from.
t=$(toggles layout_now)
[ "$t" = "$want_toggles" ] || fail "the first layout's toggles are \"$t\", not \"$want_toggles\""
echo "[2] toggles $t, title \"$(item_prop Title)\""

# 3. The host's menu, both toggles off and then both on.
state() { layout | awk -F'|' -v l="$1" '$2 == l {print $4}'; }
set_toggle() {  # LABEL 0|1
  local id
  id=$(item_id "$1")
  [ "$(state "$1")" = "$2" ] || menu_call Event "$id" clicked '<0>' 0 >/dev/null
  poll 30 test "$(state "$1")" = "$2" || fail "\"$1\" did not turn $2"
}
ix=$((px + 16))
iy=$((py + ph / 2))
open_menu() {  # NAME: right click on the icon, screenshot, Escape
  xdotool mousemove "$ix" "$iy" click 3
  sleep 1.5
  shot "$1"
  xdotool key Escape
  sleep 0.5
}
set_toggle _Track 0
set_toggle "Start with the desktop" 0
open_menu menu-off
set_toggle _Track 1
set_toggle "Start with the desktop" 1
open_menu menu-on
entry=$XDG_CONFIG_HOME/autostart/io.github.purrl.Purrl.desktop
[ -s "$entry" ] || fail "\"Start with the desktop\" wrote no $entry"
# What changed in the column of check marks, beside the icon up to the menu's
# top (the program's window is kept away from it).
column() { convert "$1" -crop "80x400+$px+$((py - 400))" +repage "$art/$2"; }
column "$art/icon.png" col-closed.png
column "$art/menu-off.png" col-off.png
column "$art/menu-on.png" col-on.png
differ() {
  convert "$art/$1" "$art/$2" -compose difference -composite -threshold 10% \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
opened=$(differ col-closed.png col-off.png)
marks=$(differ col-off.png col-on.png)
echo "[3] the menu opened over $opened pixels of the column; the check marks changed $marks"
[ "${opened:-0}" -ge 2000 ] || fail "a right click on the icon opened no menu ($opened pixels)"
[ "${marks:-0}" -ge 20 ] || fail "the host's menu shows no check marks ($marks pixels differ)"

# 4. Off again: the entry goes.
set_toggle "Start with the desktop" 0
[ ! -e "$entry" ] || fail "unchecking \"Start with the desktop\" left $entry"
kill -0 "$purrl_pid" 2>/dev/null || fail "the program ended"
finish
