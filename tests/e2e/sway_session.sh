# A headless sway session for the Wayland end-to-end runs (sourced, not
# run): sway 1.7 with the pixman renderer and XWayland, as an unprivileged
# user made for the test when run as root (sway refuses root; default user
# purrltest, PURRL_TEST_USER), with a private runtime folder.
# shellcheck shell=bash
#   sway_user PROGRAM...  picks the session's user ($user, empty when not
#                         root); skips (77) when it cannot run PROGRAM
#   sway_home             empties $art and makes the program's home in it,
#                         with the session's environment (base_env) for it
#   sway_start CONFIG     starts sway with CONFIG's text; sets $runtime,
#                         $sway_pid and session_env (WAYLAND_DISPLAY,
#                         SWAYSOCK, DISPLAY)
#   as_user CMD...        CMD in the session's environment, as its user
#   sway_stop             ends sway and removes the runtime folder
#   start_purrl LOG CMD...  the program (CMD) as the session's user, its
#                         output in LOG; sets $purrl_pid (its own pid, for
#                         ending it by pid) and $purrl_job (for wait_exit)
#   stop_pid PID          SIGTERM, then SIGKILL after two seconds
sway_user() {
  user=
  [ "$(id -u)" = 0 ] || return 0
  user=${PURRL_TEST_USER:-purrltest}
  command -v runuser >/dev/null 2>&1 || { echo "SKIP: runuser is missing"; exit 77; }
  if ! id "$user" >/dev/null 2>&1; then
    useradd -m "$user" >/dev/null 2>&1 || { echo "SKIP: cannot make the user $user for sway"; exit 77; }
  fi
  local p
  for p in "$@"; do
    runuser -u "$user" -- test -x "$p" ||
      { echo "SKIP: $user cannot run $p (a folder on the way is closed to others)"; exit 77; }
  done
}

sway_home() {
  rm -rf "$art"
  mkdir -p "$art/home/config"
  base_env=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$art/home" XDG_CONFIG_HOME="$art/home/config"
    DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy LANG=C.UTF-8)
  session_env=()
}

as_user() {
  if [ -n "$user" ]; then
    runuser -u "$user" -- env -i "${base_env[@]}" "${session_env[@]}" "$@"
  else
    env -i "${base_env[@]}" "${session_env[@]}" "$@"
  fi
}

start_purrl() {
  local log=$1
  shift
  as_user sh -c 'echo $$ > "$0"; exec "$@"' "$art/purrl.pid" "$@" >"$log" 2>&1 &
  purrl_job=$!
  poll 50 test -s "$art/purrl.pid" || die "the program did not start"
  purrl_pid=$(cat "$art/purrl.pid")
  rm -f "$art/purrl.pid"
}

stop_pid() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 20); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
}

sway_start() {
  # The sockets live here: short, and private to the session's user.
  runtime=$(mktemp -d /tmp/purrl-wayland.XXXXXX)
  chmod 700 "$runtime"
  [ -n "$user" ] && chown -R "$user:" "$art" "$runtime"
  base_env+=(XDG_RUNTIME_DIR="$runtime")
  printf '%s\n' "$1" >"$art/sway.config"
  [ -n "$user" ] && chown "$user:" "$art/sway.config"
  session_env=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  as_user sh -c 'echo $$ > "$0"; exec sway -c "$1"' "$art/sway.pid" "$art/sway.config" \
    >"$art/sway.log" 2>&1 &
  poll 50 test -s "$art/sway.pid" || die "sway did not start"
  sway_pid=$(cat "$art/sway.pid")
  poll 100 bash -c "ls $runtime/sway-ipc.*.sock >/dev/null 2>&1 && ls $runtime/wayland-* >/dev/null 2>&1" ||
    { tail -5 "$art/sway.log"; die "sway did not come up (log: $art/sway.log)"; }
  local sock
  sock=$(ls "$runtime"/wayland-* 2>/dev/null | grep -v lock | head -1)
  session_env=(WAYLAND_DISPLAY="$(basename "$sock")" SWAYSOCK="$(ls "$runtime"/sway-ipc.*.sock | head -1)")
  # XWayland's display, as sway hands it to the programs it starts.
  as_user swaymsg exec "echo \$DISPLAY > $art/display" >/dev/null
  poll 50 test -s "$art/display" || die "sway reports no XWayland display"
  session_env+=(DISPLAY="$(cat "$art/display")")
  poll 100 as_user xwininfo -root >/dev/null 2>&1 || die "XWayland does not answer on $(cat "$art/display")"
}

sway_stop() {
  stop_pid "${sway_pid:-}"
  [ -n "${runtime:-}" ] && rm -rf "$runtime"
}
