# Shared by the StatusNotifierItem end-to-end scripts (sourced, not run):
# Purrl!'s item as the watcher lists it, and its menu over D-Bus
# (com.canonical.dbusmenu). They use $purrl_pid (the program under test),
# $art (the artifacts folder) and set $item, $item_path; $menu_path is the
# item's menu (menu_path_of sets it).
# shellcheck shell=bash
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
# The menu's layout as the item publishes it, one item a line:
# "id|label|enabled|toggle-state|toggle-type".
layout_now() {
  menu_call GetLayout 0 -1 '@as []' >"$art/layout.txt" 2>&1 || return 1
  python3 - "$art/layout.txt" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
for m in re.finditer(r"\((\d+), \{([^{}]*)\}, @av \[\]\)", text):
    props = dict(re.findall(r"'([\w-]+)': <([^>]*)>", m.group(2)))
    if props.get("type", "").strip("'") == "separator":
        continue
    print("|".join([m.group(1), props.get("label", "").strip("'"),
                    props.get("enabled", "true"), props.get("toggle-state", "0"),
                    props.get("toggle-type", "").strip("'")]))
EOF
}
# The same after the host's "about to show", when the update handlers run.
layout() {
  menu_call AboutToShow 0 >/dev/null || return 1
  layout_now
}
# The labels of the items published as toggles.
toggles() { "$1" | awk -F'|' '$5 == "checkmark" {print $2}' | paste -sd, -; }
want_toggles="_Track,Start with the desktop"
# menu_path_of: the item's Menu property into $menu_path.
menu_path_of() {
  menu_path=$(item_prop_raw Menu | grep -o "'[^']*'" | tr -d "'")
  [ -n "$menu_path" ] && [ "$menu_path" != /NO_DBUSMENU ]
}
item_prop_raw() {
  gdbus call --session -d "$item" -o "$item_path" -m org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem "$1" 2>/dev/null
}
# item_prop NAME: a string property of the item.
item_prop() { item_prop_raw "$1" | sed -n "s/^(<'\(.*\)'>,)$/\1/p"; }
# item_id LABEL: the menu item's id.
item_id() { layout | awk -F'|' -v l="$1" '$2 == l {print $1; exit}'; }
