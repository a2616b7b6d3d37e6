#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, and runs every benchmark once (no timing judged: a benchmark that crashes or no longer
# builds fails the run; BENCH_SMOKE=0 skips that run).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-test}
# Where the time goes: each phase appends "<phase>\t<seconds>" to this file (scripts/ctest.sh too), and
# the table is printed at the end, whether the run passed or not.
mkdir -p "$BUILD_DIR"
QUARVEN_PHASES="$(cd "$BUILD_DIR" && pwd)/phases.tsv"
export QUARVEN_PHASES
: >"$QUARVEN_PHASES"
PHASE_START=$SECONDS
RUN_START=$SECONDS
# phase <name>: the seconds since the previous phase ended belong to <name>.
phase() { printf '%s\t%s\n' "$1" $((SECONDS - PHASE_START)) >>"$QUARVEN_PHASES"; PHASE_START=$SECONDS; }
phase_table() {
  local status=$?
  printf 'total\t%s\n' $((SECONDS - RUN_START)) >>"$QUARVEN_PHASES"
  echo "test.sh: seconds per phase:"
  awk -F'\t' '{ printf "test.sh:   %-28s %6d\n", $1, $2 }' "$QUARVEN_PHASES"
  return $status
}
trap phase_table EXIT

bash scripts/install-deps.sh
phase install
# The layers first: a wrong-way include fails in a second, before any build.
python3 tools/check-layers.py
phase layers

# A compiler cache: a later run on the same machine, from this or another clone, compiles only what
# changed (the sanitizer, fuzz and ThreadSanitizer builds below take it from the environment).
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

JOBS=${JOBS:-$(nproc)}
GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
# One clang build serves the tests and the fuzzers: its libraries carry the fuzzers' coverage
# instrumentation, the fuzz targets link them, and every library is compiled once instead of once by
# gcc for the tests and again by clang for the fuzzers. A folder configured earlier with another
# compiler is configured afresh (the compiler of a folder is fixed at its first configure).
COMPILER=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD_DIR/CMakeCache.txt"; then
  COMPILER+=(--fresh)
fi
# The benchmarks are built here too, sanitized, for their smoke run: no build folder of their own.
cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" "${COMPILER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEN_SANITIZE=ON \
  -DQUARVEN_FUZZ=ON -DQUARVEN_BENCH=ON -DQUARVEN_UNITY=ON
phase configure
cmake --build "$BUILD_DIR" -j "$JOBS"
phase "sanitizer build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Mesa's llvmpipe worker threads can crash the leak checker at exit: render on the calling thread.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Mesa's shader cache in the build folder, not in ~/.cache: llvmpipe compiles each shader once for the
# whole run instead of at every start of a program (a fifth of a sanitized cockpit's start; the tests
# get the same folder from ctest, tests/CMakeLists.txt).
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$(cd "$BUILD_DIR" && pwd)/mesa-shader-cache}
# Every wire and file format reader is fuzzed for a few seconds on each run.
# The fuzz targets were built above, in the same folder.
FUZZ_BUILD_DIR=$BUILD_DIR bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
phase "fuzz build and runs"

# The tests of our threads under ThreadSanitizer (TSAN=0 skips it).
[ "${TSAN:-1}" = 0 ] || bash scripts/tsan.sh build-tsan "$JOBS"
phase "tsan build and run"

# The tests, and each benchmark once (scripts/bench-smoke.sh: at most 300 s each). The tests on displays
# of their own wait much for their programs' windows, and the serial tests run one at a time and leave the
# other cores idle: the benchmarks run beside both, at the lowest priority and on an X server of their own,
# so that no benchmark window covers a test's.
# Drawing tests and benchmarks need an X server: a private Xvfb unless one is already given.
# scripts/ctest.sh stamps its own phases (the parallel, own-display and serial tests, the reruns).
BENCH_STEP=""
if [ "${BENCH_SMOKE:-1}" != 0 ]; then
  BENCH_STEP='start=$SECONDS; status=0
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash scripts/bench-smoke.sh "$BUILD_DIR" 300 "$JOBS" || status=1
printf "bench smoke (beside the last tests)\t%s\n" $((SECONDS - start)) >>"$QUARVEN_PHASES"
exit $status'
fi
export BUILD_DIR JOBS
STEPS='bash scripts/ctest.sh "$1" "$2" "$3"'
DISPLAY_RUN=()
[ -n "${DISPLAY:-}" ] || DISPLAY_RUN=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset")
status=0
"${DISPLAY_RUN[@]}" bash -c "$STEPS" steps "$BUILD_DIR" "$JOBS" "$BENCH_STEP" || status=1
exit $status
