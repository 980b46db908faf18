#!/usr/bin/env bash
# Purrl! with a StatusNotifierItem tray (status-notifier-watcher and
# gtk-sni-tray-standalone) on a throw-away X desktop with its own session bus:
#   1. started before any panel, minimising leaves the window in the taskbar;
#   2. the tray started later gets the icon at once, and the waiting window
#      leaves the taskbar;
#   3. the item publishes the tray menu over D-Bus (com.canonical.dbusmenu):
#      its items, greyed Sound without a sound card, Track checked as the
#      update handler says when the menu opens;
#   4. a right click on the icon opens the host's menu and no second popup of
#      our own; Escape closes it;
#   5. choosing Track through the menu's "clicked" event toggles tracking;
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
art=$(realpath -m "$art")
rm -rf "$art"
mkdir -p "$art/home/config" "$art/home/runtime"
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
# The bus name of Purrl!'s item, as the watcher lists it ("name/path" or name).
item=
item_path=
find_item() {
  local r
  r=$(gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | head -n1 | tr -d "'")
  [ -n "$r" ] || return 1
  item=${r%%/*}
  item_path=/StatusNotifierItem
  [[ $r == */* ]] && item_path=/${r#*/}
  # Only an item of the program under test counts.
  local pid
  pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID "$item" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
  [ "$pid" = "$purrl_pid" ]
}
menu_call() { gdbus call --session -d "$item" -o "$menu_path" -m "com.canonical.dbusmenu.$1" -- "${@:2}"; }
# The menu's layout after the host's "about to show", one item a line:
# "id|label|enabled|toggle-state".
layout() {
  menu_call AboutToShow 0 >/dev/null || return 1
  menu_call GetLayout 0 -1 '@as []' >"$art/layout.txt" 2>&1 || return 1
  python3 - "$art/layout.txt" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
for m in re.finditer(r"\((\d+), \{([^{}]*)\}, @av \[\]\)", text):
    props = dict(re.findall(r"'([\w-]+)': <([^>]*)>", m.group(2)))
    if props.get("type", "").strip("'") == "separator":
        continue
    print("|".join([m.group(1), props.get("label", "").strip("'"),
                    props.get("enabled", "true"), props.get("toggle-state", "0")]))
EOF
}
item_id() { layout | awk -F'|' -v l="$1" '$2 == l {print $1; exit}'; }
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
menu_path=$(gdbus call --session -d "$item" -o "$item_path" -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu 2>/dev/null | grep -o "'[^']*'" | tr -d "'")
say "menu at $menu_path"
[ -n "$menu_path" ] && [ "$menu_path" != /NO_DBUSMENU ] || die "the item publishes no menu ($menu_path)"
lay=$(layout)
echo "$lay" >"$art/menu-items.txt"
labels=$(echo "$lay" | cut -d'|' -f2 | paste -sd, -)
want="Open Purrl! _Window,_Settings...,S_ound...,Co_lor...,_Background...,_Track,_About Purrl...,_Close"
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
menu_path=$(gdbus call --session -d "$item" -o "$item_path" -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu 2>/dev/null | grep -o "'[^']*'" | tr -d "'")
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
