#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C and C++ file the repository tracks is laid out as .clang-format says:
# names each file that is not, with the number of its lines that would change, and exits 1.
# Usage: scripts/format-check.sh [--fix] [FILE...]   (--fix formats the files in place)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/install-deps.sh)" >&2; exit 2; }

fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
fi

if [ "$fix" = 1 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi

unformatted=0
changed=0
for file in "${files[@]}"; do
  lines=$(clang-format --style=file "$file" | diff "$file" - | grep -c '^<' || true)
  if [ "$lines" -gt 0 ]; then
    echo "$file: $lines line(s) to format"
    unformatted=$((unformatted + 1))
    changed=$((changed + lines))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "$unformatted of ${#files[@]} files, $changed lines, differ from .clang-format (scripts/format-check.sh --fix)"
  exit 1
fi
echo "format: clean (${#files[@]} files)"
