#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: fuzz/run.sh [BUILD_DIR]   (FUZZ_SECONDS per target, default 20)
# Fails when a target crashes or breaks one of its invariants.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-fuzz}
seconds=${FUZZ_SECONDS:-20}
targets=(decode_config_file_fuzzer check_loader_file_fuzzer import_config_text_fuzzer open_readable_text_fuzzer)

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORPE_FUZZ=ON \
  -DVELMORPE_BUILD_GUI=OFF -DVELMORPE_BUILD_TESTS=OFF -DVELMORPE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2 --target "${targets[@]}"

# Seeds: the default image as a format-A file, an all-zero format-O file, a short A file.
seeds=$build_dir/fuzz-seeds
mkdir -p "$seeds"
{
  printf '\xe6'
  for _ in $(seq 46); do printf '\xaf\xa7'; done
  printf '\xa7'
} >"$seeds/default-a.VPE"
{
  printf '\xe8'
  for _ in $(seq 73); do printf '\x3c'; done
} >"$seeds/zero-o.VPE"
head -c 50 "$seeds/default-a.VPE" >"$seeds/short-a.VPE"
# The text importer starts from a whole valid text and a few broken ones.
text_seeds=$build_dir/fuzz-seeds-text
mkdir -p "$text_seeds"
cp "$source_dir/fuzz/seeds/default.json" "$text_seeds/"
printf '[1e400]' >"$text_seeds/huge-number.json"
printf '{"format": "velmorpe-config", "r\\u0065peat": 1, "repeat": 2}' >"$text_seeds/duplicate.json"
# As editors save it: with a byte-order mark, and a label or two.
{ printf '\xef\xbb\xbf'; sed 's/"input": 1, /"input": 1, "label": "P1 Up", /' "$source_dir/fuzz/seeds/default.json"; } \
  >"$text_seeds/marked-labelled.json"

status=0
for target in "${targets[@]}"; do
  corpus=$build_dir/fuzz-corpus/$target
  artifacts=$build_dir/fuzz-artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  echo "== $target (${seconds}s)"
  target_seeds=$seeds
  [[ $target == import_config_text_fuzzer || $target == open_readable_text_fuzzer ]] && target_seeds=$text_seeds
  if ! "$build_dir/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$artifacts" "$corpus" "$target_seeds" 2>"$build_dir/$target.log"; then
    echo "FAILED: $target; the input is in $artifacts, the output in $build_dir/$target.log" >&2
    tail -n 30 "$build_dir/$target.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$build_dir/$target.log" | tail -n 2
  fi
done
exit $status
