#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy (checks in .clang-tidy) over the program sources of a configured build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 2; }
mapfile -t sources < <(git ls-files 'core/*.cpp' 'device/*.cpp' 'loader/*.cpp' 'editor/*.cpp' \
  'keydialog/*.cpp' 'about/*.cpp' 'ui/*.cpp' 'tool/*.cpp')
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${sources[@]}" >"$log" 2>&1 || status=$?
grep -v -E '^(Running|[0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed|Use -header-filter|Use -system-headers|clang-tidy-14 )' "$log" || true
[ "$status" -eq 0 ] && echo "clang-tidy: clean (${#sources[@]} files)"
exit "$status"
