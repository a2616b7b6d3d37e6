#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, and runs every benchmark once (no timing judged: a benchmark that crashes or no longer
# builds fails the run; BENCH_SMOKE=0 skips that run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The layers first: a wrong-way include fails in a second, before any build.
python3 tools/check-layers.py

# A compiler cache: a later run on the same machine, from this or another clone, compiles only what
# changed (the sanitizer, fuzz and ThreadSanitizer builds below take it from the environment).
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

BUILD_DIR=${BUILD_DIR:-build-test}
JOBS=${JOBS:-$(nproc)}
GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
# The benchmarks are built here too, sanitized, for their smoke run: no build folder of their own.
cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEN_SANITIZE=ON -DQUARVEN_BENCH=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Mesa's llvmpipe worker threads can crash the leak checker at exit: render on the calling thread.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Nor may Mesa's shader cache thread run at exit (it also keeps tests from writing to ~/.cache).
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
# Every wire and file format reader is fuzzed for a few seconds on each run.
bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"

# The tests of our threads under ThreadSanitizer (TSAN=0 skips it).
[ "${TSAN:-1}" = 0 ] || bash scripts/tsan.sh build-tsan "$JOBS"

# The tests, then each benchmark once (scripts/bench-smoke.sh: at most 300 s each).
# Drawing tests and benchmarks need an X server: a private Xvfb unless one is already given.
STEPS='status=0; bash scripts/ctest.sh "$1" "$2" || status=1
if [ "$3" != 0 ]; then bash scripts/bench-smoke.sh "$1" 300 "$2" || status=1; fi
exit $status'
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash -c "$STEPS" steps "$BUILD_DIR" "$JOBS" "${BENCH_SMOKE:-1}"
fi
exec bash -c "$STEPS" steps "$BUILD_DIR" "$JOBS" "${BENCH_SMOKE:-1}"
