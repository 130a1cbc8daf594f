#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and benchmarks in Release and prints a table of timings.
# Usage: bench/run_benchmarks.sh [BUILD_DIR]   (RUNS per case, default 30)
# Whole-process cases use hyperfine when present, else a timing loop; both report the median.
# Timed runs go under a real-time scheduling class when allowed (BENCH_REALTIME=0: never),
# so that other work on a busy machine does not stretch every wake-up of a simulated board.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
runs=${RUNS:-30}

rt=()
if [[ ${BENCH_REALTIME:-1} != 0 ]] && command -v chrt >/dev/null && chrt -f 50 true 2>/dev/null; then
  rt=(chrt -f 50)
fi

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORPE_BUILD_TESTS=OFF -DVELMORPE_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2 --target LoadVPE bench_loader >/dev/null

# Boards on tmpfs where there is one: the simulated board rewrites its file on every
# write, and on a disk file system each replace costs about a millisecond of flushing.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  work=$(mktemp -d -p /dev/shm)
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT

# The default image as a format-A file: tag, 46 entries of flags 8 and key 0, options 0.
vpe=$work/default.VPE
{
  printf '\xe6'
  for _ in $(seq 46); do printf '\xaf\xa7'; done
  printf '\xa7'
} >"$vpe"

# Median wall time in ms of `LoadVPE default.VPE` against one simulated board.
median_ms() {
  local latency=$1 dir=$work/board-$1
  mkdir -p "$dir"
  printf '{"serial":[49,50,51,52],"registers":[],"latency_us":%d}\n' "$latency" >"$dir/unit1.json"
  if command -v hyperfine >/dev/null; then
    VELMORPE_SIMULATOR=$dir "${rt[@]}" hyperfine -N --warmup 3 --runs "$runs" --export-json "$dir/h.json" \
      "$build_dir/bin/LoadVPE $vpe" >/dev/null 2>&1
    python3 -c 'import json,sys; r = json.load(open(sys.argv[1]))["results"][0]
print("%.2f %.2f" % (r["median"] * 1000, (r["user"] + r["system"]) * 1000))' "$dir/h.json"
  else
    local times=()
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s%N)
      VELMORPE_SIMULATOR=$dir "${rt[@]}" "$build_dir/bin/LoadVPE" "$vpe" >/dev/null
      end=$(date +%s%N)
      times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f -\n", (NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2) / 1000}'
  fi
}

# A run that does not program the board would time nothing useful.
check_board() {
  local dir=$work/check
  mkdir -p "$dir"
  printf '{"serial":[49,50,51,52],"registers":[]}\n' >"$dir/unit1.json"
  VELMORPE_SIMULATOR=$dir "$build_dir/bin/LoadVPE" "$vpe" >/dev/null || {
    echo "LoadVPE does not program a simulated board; nothing to time" >&2
    exit 1
  }
}

check_board
# Each gives "median-wall-ms mean-cpu-ms" (cpu "-" without hyperfine).
read -r fast fast_cpu < <(median_ms 0)
read -r slow slow_cpu < <(median_ms 1000)
# 94 sleeps of 1000 us, as the simulated board takes them: what no loader can beat here.
floor=$("${rt[@]}" "$build_dir/bin/bench_loader" --benchmark_filter=LatencyFloor --benchmark_format=json 2>/dev/null |
  python3 -c 'import json,sys; print("%.2f" % next(b["real_time"] for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"))')

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "ok" : "MISSED") }'; }
own=$(awk -v s="$slow" -v f="$floor" 'BEGIN { printf "%.2f", s - f }')

echo
echo "LoadVPE, whole process, median of $runs runs (load average $(cut -d' ' -f1 /proc/loadavg)," \
  "$([[ ${#rt[@]} -gt 0 ]] && echo "real-time scheduling" || echo "normal scheduling"))"
printf '%-40s %10s %8s %10s %7s\n' "case" "median ms" "cpu ms" "goal ms" ""
printf '%-40s %10s %8s %10s %7s\n' "board answers at once" "$fast" "$fast_cpu" "< 5" "$(verdict "$fast" 5)"
printf '%-40s %10s %8s %10s %7s\n' "board takes 1000 us per report" "$slow" "$slow_cpu" "<= 96.82" "$(verdict "$slow" 96.82)"
printf '%-40s %10s %8s %10s %7s\n' "  94 x sleep(1000 us) on this machine" "$floor" "" "(94)" ""
printf '%-40s %10s %8s %10s %7s\n' "  the loader's own share of that run" "$own" "" "<= 2.82" "$(verdict "$own" 2.82)"
echo
echo "In-process steps (bench_loader)"
"$build_dir/bin/bench_loader" --benchmark_filter=-LatencyFloor --benchmark_min_time=0.2 2>/dev/null |
  sed -n '/^Benchmark/,$p'
