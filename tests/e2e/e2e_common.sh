# Shared by the end-to-end scripts (sourced, not run).

# e2e_need_tools TOOL...: skips the run (exit 77) when one is not installed.
e2e_need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed"; exit 77; }
  done
}

# e2e_private_home DIR: the program's home, settings and runtime folders in
# DIR, never the user's; no session bus, no sound card, no Wayland or
# session manager of the caller's.
e2e_private_home() {
  mkdir -p "$1/config" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME=$1 XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
  export DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
}
