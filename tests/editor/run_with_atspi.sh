#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program and a client that reads it through the accessibility bus (AT-SPI), as a screen
# reader would: on a private session bus of their own, with Qt's bridge switched on. Needs an X
# server (run it under run_under_xvfb.sh), openbox, dbus, at-spi2-core and python3-pyatspi
# (scripts/install-deps.sh installs them).
# Usage: run_with_atspi.sh CLIENT.py PROGRAM [ARGUMENT...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 CLIENT.py PROGRAM [ARGUMENT...]" >&2; exit 2; }
# Without what it needs the check cannot run: it says so and reports itself skipped (77).
skip() { echo "skipped: needs $1 (scripts/install-deps.sh installs it)" >&2; exit 77; }
# The distribution's Python, where python3-pyatspi installs, whatever else is first on the PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || skip python3-pyatspi
command -v dbus-run-session >/dev/null || skip dbus
command -v openbox >/dev/null || skip openbox
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] || skip at-spi2-core

if [ "${ATSPI_ON_PRIVATE_BUS:-}" != 1 ]; then
  ATSPI_ON_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

client=$1
shift
log="$(mktemp)"
# A window manager, as on a desktop: it gives the focus back to the main window when a dialog
# closes, which is part of what the client checks.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1 &
program=$!
trap 'kill "$program" "$manager" 2>/dev/null || true; wait "$program" "$manager" 2>/dev/null || true; rm -f "$log"' EXIT
status=0
"$python" "$client" "$program" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- what the program printed:" >&2
  cat "$log" >&2
fi
exit "$status"
