#!/usr/bin/env bash
# Runs every benchmark of a build once, with the smallest iteration count it allows, so that a benchmark
# that crashes, reports an error or no longer builds fails the test command. No timing is judged here:
# the figures of a sanitized build under a loaded machine mean nothing.
# Usage: scripts/bench-smoke.sh <build folder> [seconds a benchmark may take, default 300] [parallel runs, default 1]
# Each benchmark (each of its argument sets) runs in a process of its own, so that a crash names it and
# the others still run; the seconds each took are in <build folder>/bench-smoke/durations.txt. QUARVEN_BENCH_SMOKE=1 tells the
# benchmarks that fix their own minimum time or draw a fixed number of frames to do only a little.
set -uo pipefail
BUILD_DIR=$1
LIMIT=${2:-300}
PARALLEL=${3:-1}
BENCH="$BUILD_DIR/bench/quarven_bench"
# No leak check here (the tests make it): at exit it walks the stack of each of the Mesa driver's small
# allocations that are never freed with the slow unwinder, which made the GL benchmarks run past their limit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ ! -x "$BENCH" ]; then
  echo "bench-smoke: $BENCH was not built" >&2
  exit 1
fi
LOGS="$BUILD_DIR/bench-smoke"
rm -rf "$LOGS"
mkdir -p "$LOGS"
if ! names=$(QUARVEN_BENCH_SMOKE=1 "$BENCH" --benchmark_list_tests=true 2>"$LOGS/list.log"); then
  echo "bench-smoke: the benchmarks cannot be listed:" >&2
  cat "$LOGS/list.log" >&2
  exit 1
fi

# run_one <name>: one benchmark with its arguments, once; prints what went wrong and fails then.
run_one() {
  local name=$1 log="$LOGS/${1//\//_}.log" began=$SECONDS rc pattern
  pattern=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$name")
  # min_time 0: one round of iterations, unless the benchmark fixes its own count.
  QUARVEN_BENCH_SMOKE=1 timeout --kill-after=10 "$LIMIT" "$BENCH" --benchmark_filter="^${pattern}\$" \
    --benchmark_min_time=0 --benchmark_repetitions=1 --benchmark_format=json >"$log" 2>"$log.err"
  rc=$?
  echo "$((SECONDS - began)) s $name" >>"$LOGS/durations.txt"
  if [ $rc -ne 0 ]; then
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
      echo "bench-smoke: $name: did not finish within $LIMIT s"
    else
      echo "bench-smoke: $name: FAILED (exit status $rc)"
    fi
    tail -30 "$log.err"
    return 1
  fi
  if grep -q '"error_occurred": true' "$log"; then
    echo "bench-smoke: $name: reported an error:"
    grep '"error_message"' "$log" | sort -u
    return 1
  fi
}
export -f run_one
export BENCH LIMIT LOGS

names=$(awk 'NF' <<<"$names")
# The longest first (bench/smoke-longest.txt, by the name before the first "/"), the others in their
# order: a long benchmark that started last ran on alone at the end while the other slots stood idle.
LONGEST="$(dirname "$0")/../bench/smoke-longest.txt"
if [ -f "$LONGEST" ]; then
  names=$(awk -v list="$LONGEST" '
    BEGIN { while ((getline line < list) > 0) if (line !~ /^#/ && line != "") rank[line] = ++n }
    { family = $0; sub(/\/.*/, "", family); print (family in rank ? rank[family] : n + 1) "\t" NR "\t" $0 }' <<<"$names" |
    sort -t$'\t' -k1,1n -k2,2n | cut -f3-)
fi
count=$(wc -l <<<"$names")
if xargs -P "$PARALLEL" -I{} bash -c 'run_one "$1"' _ {} <<<"$names"; then
  echo "bench-smoke: $count benchmarks ran once each"
  exit 0
fi
echo "bench-smoke: a benchmark failed (logs in $LOGS)"
exit 1
