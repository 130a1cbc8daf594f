#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The quick loop while working: one build (the GCC release build that scripts/test.sh makes
# first) and its tests. scripts/test.sh is the whole run: sanitizers, fuzzers, the package,
# clang-tidy, arm64 and Windows. Expects the packages of scripts/install-deps.sh.
# Usage: scripts/check.sh [CTEST ARGUMENTS...]   (e.g. -R editor to run some tests alone)
#        scripts/check.sh --repeat N [CTEST ARGUMENTS...]
#   runs the window tests (label gui) N times each, stopping at the first failure, with every
#   core kept busy beside them: a test that depends on timing shows up here before it lands.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

repeat=0
if [ "${1:-}" = "--repeat" ]; then
  repeat="${2:?--repeat needs a count}"
  shift 2
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
scripts/build.sh release -DVELMORPE_WERROR=ON "${launcher[@]}"

if [ "$repeat" = 0 ]; then
  ctest --test-dir build/release --output-on-failure -j "$(nproc)" "$@"
  exit
fi

# One busy loop per core, ended with the run however it ends.
load=()
trap 'for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  load+=("$!")
done
ctest --test-dir build/release --output-on-failure -j "$(nproc)" -L gui --repeat "until-fail:$repeat" "$@"
