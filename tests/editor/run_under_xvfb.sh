#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command against an X server of its own (Xvfb) on a display number the server picks,
# so that runs in parallel never race for one; the server ends with the command.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
numberFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 200); do
  [ -s "$numberFile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
display="$(head -n 1 "$numberFile")"
[ -n "$display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
DISPLAY=":$display" "$@"
