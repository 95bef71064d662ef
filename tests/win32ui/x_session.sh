#!/usr/bin/env bash
# Runs a command on a virtual display of its own: Xvfb (1280 x 1024, 96 DPI) with the openbox
# window manager, which frames the windows and gives new ones the keyboard focus, configured
# without key bindings of its own (tests/win32ui/openbox-rc.xml). Both end with the command, whose
# exit status this is.
# Usage: x_session.sh COMMAND [ARGUMENT...]
set -euo pipefail
rc="$(cd "$(dirname "$0")" && pwd)/openbox-rc.xml"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" \
  bash -c '
    openbox --sm-disable --config-file "$0" >/dev/null 2>&1 &
    openbox_pid=$!
    trap "kill $openbox_pid 2>/dev/null || true" EXIT
    for _ in $(seq 50); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    "$@"
  ' "$rc" "$@"
