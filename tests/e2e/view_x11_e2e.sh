#!/usr/bin/env bash
# The window layer's X11 tests (window_x11_tests) on a throw-away desktop:
# Xvfb and openbox, no panel.
#   view_x11_e2e.sh TEST_BINARY ARTIFACT_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail
bin=${1:?usage: view_x11_e2e.sh TEST_BINARY ARTIFACT_DIR}
art=${2:?usage: view_x11_e2e.sh TEST_BINARY ARTIFACT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox xdpyinfo xprop xsetroot xdotool
rm -rf "$art"
mkdir -p "$art"
e2e_private_home "$art/home"
session_pidfile=
trap e2e_cleanup EXIT
e2e_start_desktop --no-panel
"$bin"
