#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets everything up and starts the editor against a simulated demo board
# (build/demo-board). Without a display it loads the sample file into that board with
# LoadVPE instead and shows what the board now holds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
bin=build/release/bin
board=build/demo-board
[ -f "$board/unit1.json" ] || "$bin/velmorpe-sim" init "$board" --units 1
export VELMORPE_SIMULATOR="$PWD/$board"

if [ -x "$bin/VELMORPE" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "Starting VELMORPE against the simulated board in $board"
  exec "$bin/VELMORPE" "$@"
fi
echo "No display: loading samples/arcade-2player.VPE into the simulated board in $board"
"$bin/LoadVPE" samples/arcade-2player.VPE
"$bin/velmorpe-sim" show "$board" 1
