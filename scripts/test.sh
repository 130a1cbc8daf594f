#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets everything up and runs every test: the sources' layout against .clang-format, the suite
# built with GCC and every benchmark run once, the boards emulated through a real Linux kernel
# under QEMU (the kernel lab), the suite built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests whose transfers run on a worker thread built with clang
# and ThreadSanitizer, each fuzzer for a short while, the Debian package installed and tried,
# clang-tidy; then the arm64 build and package tried under QEMU, and the Windows programs built
# and tried under wine, and again under wine inside the kernel lab, each a step of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Layout (.clang-format)"
scripts/format-check.sh

echo "== Tests (GCC release build)"
scripts/build.sh release -DVELMORPE_WERROR=ON
ctest --test-dir build/release --output-on-failure -j "$jobs" -LE kernel

echo "== Benchmarks, each once (they still run and measure what they say; nothing is timed)"
bench/smoke.sh build/release

echo "== Kernel lab (emulated boards through Debian's kernel under QEMU)"
# Its own installs and the kernel download count in this step. A test that cannot boot the
# guest (no QEMU, no kernel to be had) is reported as skipped, never as passed.
lab_start=$SECONDS
scripts/install-deps.sh --kernel-lab
scripts/kernel-lab.sh --fetch >/dev/null || true  # says why; the tests then report themselves skipped
ctest --test-dir build/release --output-on-failure -j "$jobs" -L '^kernel$'
# Its benchmark once, as bench/smoke.sh runs the others: it still runs and measures what it says.
status=0
scripts/kernel-lab.sh -- build/release/bin/bench_kernel 1 >/dev/null || status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || { echo "bench_kernel ended with status $status" >&2; exit 1; }
echo "Kernel lab: $((SECONDS - lab_start)) s"

echo "== Tests (clang, address and undefined-behaviour sanitizers)"
# Built with clang, so that both compilers keep the code warning-free.
CC=clang CXX=clang++ scripts/build.sh asan -DVELMORPE_SANITIZE=ON -DVELMORPE_WERROR=ON \
  -DVELMORPE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE kernel

echo "== Tests (clang, thread sanitizer: the transfers on their worker thread)"
# Only the programs that run transfers on a thread of their own: a build of the whole tree
# would cost minutes and check nothing more.
CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -Wno-dev -DVELMORPE_TSAN=ON -DVELMORPE_WERROR=ON \
  -DVELMORPE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/tsan -j "$jobs" --target worker_thread_tests
# The sanitizer needs a fixed layout of the address space; kernels that randomise more of it
# than it expects are asked not to for this step.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/scripts/tsan.supp" \
  "${no_aslr[@]}" ctest --test-dir build/tsan -L worker-thread --output-on-failure -j "$jobs"

if [ -x fuzz/run.sh ]; then
  echo "== Fuzzers"
  fuzz/run.sh build/fuzz
fi

echo "== Debian package"
scripts/package-check.sh build/release

echo "== clang-tidy"
scripts/tidy.sh build/release

echo "== arm64 (cross-built, run under QEMU)"
scripts/build-arm64.sh --test

echo "== Windows (MinGW-w64, run under wine)"
scripts/install-deps.sh --windows
# Building Qt for Windows from cold (about 20 minutes) and the editor's statically linked test
# programs would take a fresh machine's run past 75 minutes: without Qt for Windows in its cache,
# the console programs alone, unless VELMORPE_WINDOWS_EDITOR=1 asks for the editor anyway.
if [ -z "${VELMORPE_WINDOWS_EDITOR:-}" ] && ! scripts/build-qt-windows.sh --cached >/dev/null 2>&1; then
  echo "Qt for Windows is not built yet: this run tests the Windows console programs alone;" \
       "scripts/build-qt-windows.sh (about 20 minutes, once) or VELMORPE_WINDOWS_EDITOR=1 brings in the editor"
  export VELMORPE_WINDOWS_EDITOR=0
fi
scripts/build-windows.sh --test

echo "== Kernel lab, Windows programs (under wine in the guest, through its real HID stack)"
lab_start=$SECONDS
windows_programs="$PWD/build/windows/bin"
[ "${VELMORPE_WINDOWS_EDITOR:-1}" = 0 ] && windows_programs="$PWD/build/windows-console/bin"
cmake -S . -B build/release -DVELMORPE_LAB_WINDOWS_PROGRAMS="$windows_programs" >/dev/null
cmake --build build/release --target kernel_wine
ctest --test-dir build/release --output-on-failure -L '^kernel-wine$'
echo "Kernel lab under wine: $((SECONDS - lab_start)) s"
