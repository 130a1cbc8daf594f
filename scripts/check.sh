#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The quick loop while working: one build (the GCC release build that scripts/test.sh makes
# first) and its tests. scripts/test.sh is the whole run: sanitizers, fuzzers, the package,
# clang-tidy, arm64 and Windows. Expects the packages of scripts/install-deps.sh.
# Usage: scripts/check.sh [CTEST ARGUMENTS...]   (e.g. -R editor to run some tests alone)
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
scripts/build.sh release -DVELMORPE_WERROR=ON "${launcher[@]}"
ctest --test-dir build/release --output-on-failure -j "$(nproc)" "$@"
