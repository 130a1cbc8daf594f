#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark once, as briefly as it allows, and fails when one cannot run, ends with an
# error, or stops a case with an error (SkipWithError): a broken benchmark shows the day it breaks.
# Nothing is timed against a goal. Usage: bench/smoke.sh [BUILD_DIR]   (default build/release)
# The windowed benchmarks run on QT_QPA_PLATFORM (offscreen unless set).
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$source_dir/build/release}/bin
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A hung benchmark fails the step instead of holding it.
limit=${BENCH_SMOKE_TIMEOUT:-120}

# Google Benchmark programs, and the start-up comparison with its two helpers.
benchmarks=(bench_loader bench_import_text bench_apply bench_editor_image bench_editor_transfer bench_keydialog)
helpers=(bench_editor_bare_window bench_editor_shown)
# Runs through the kernel lab's guest (scripts/kernel-lab.sh, a step of scripts/test.sh), not here.
elsewhere=(bench_kernel)

failed=0
fail() {
  echo "bench smoke: $*" >&2
  failed=1
}

# A benchmark program built but not listed above would never run: say so.
for program in "$bin"/bench_*; do
  [[ -x $program ]] || continue
  name=$(basename "$program")
  listed=" ${benchmarks[*]} bench_editor_startup ${helpers[*]} ${elsewhere[*]} "
  [[ $listed == *" $name "* ]] || fail "$name is not run by bench/smoke.sh; add it there"
done

# Those that run elsewhere must still be built, or they rot unseen.
for name in "${elsewhere[@]}"; do
  [[ -x $bin/$name ]] || fail "$name was not built"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS

for name in "${benchmarks[@]}"; do
  program=$bin/$name
  if [[ ! -x $program ]]; then
    fail "$name was not built"
    continue
  fi
  out=$work/$name.json
  case_start=$SECONDS
  timeout "$limit" "$program" --benchmark_min_time=0.001 --benchmark_repetitions=1 \
    --benchmark_format=json --benchmark_out="$out" >/dev/null 2>"$work/$name.err"
  status=$?
  if [[ $status != 0 ]]; then
    fail "$name ended with status $status"
    cat "$work/$name.err" >&2
    continue
  fi
  # Every case that stopped with an error, by name and message.
  if ! python3 - "$out" <<'EOF'; then
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
errors = [r for r in runs if r.get("error_occurred")]
for r in errors:
    print("  %s: %s" % (r["name"], r.get("error_message", "")), file=sys.stderr)
sys.exit(1 if errors or not runs else 0)
EOF
    fail "$name: a case stopped with an error, or none ran"
    continue
  fi
  echo "$name: $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["benchmarks"]))' "$out") cases, $((SECONDS - case_start)) s"
done

if [[ -x $bin/bench_editor_startup ]]; then
  # It needs a simulated board for the editor's probe; it makes one of its own.
  if ! timeout "$limit" "$bin/bench_editor_startup" 1 >"$work/startup.out" 2>&1; then
    fail "bench_editor_startup did not time both programs"
    cat "$work/startup.out" >&2
  else
    echo "bench_editor_startup: both programs reached their first paint"
  fi
else
  fail "bench_editor_startup was not built"
fi

echo "Benchmarks, once each: $((SECONDS - start)) s"
exit "$failed"
