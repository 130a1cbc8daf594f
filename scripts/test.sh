#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets everything up and runs every test: the suite built normally, the suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Tests (release build)"
scripts/build.sh release -DVELMORPE_WERROR=ON
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Tests (address and undefined-behaviour sanitizers)"
scripts/build.sh asan -DVELMORPE_SANITIZE=ON -DVELMORPE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

if [ -x fuzz/run.sh ]; then
  echo "== Fuzzers"
  fuzz/run.sh build/fuzz
fi

echo "== Debian package"
scripts/package-check.sh build/release

echo "== clang-tidy"
scripts/tidy.sh build/release
