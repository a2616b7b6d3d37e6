#!/usr/bin/env bash
# Runs every test of a build folder: ctest.sh <build folder> <parallel jobs> [command].
# The command, when given, runs beside the tests on displays of their own and the serial tests, at the
# lowest processor priority: those tests spend much of their time waiting for a program's window or a
# replay's pace, and the serial ones take one core of the machine, so the command's processes take what
# the tests leave, without taking time from them (a niced process gets a few percent of a core that a test
# wants). Its failure fails the run.
set -uo pipefail
BUILD_DIR=$1
JOBS=$2
BESIDE_SERIAL=${3:-}
# How a test runs is said where its program is declared (quarven_test_suites in tests/CMakeLists.txt), by
# ctest labels: "own-display" tests get a private X server each (tests/support/own-display.sh) and run in
# parallel after the others; "serial" tests run one at a time, last.

# run <phase> <ctest selection>...: a failed test runs once more, alone, so that a test disturbed by the
# load of its neighbours does not fail the run; a real failure fails again, and the first failures stay in
# the log above for a look. A test that only the second run passes is flaky: it is named at the end. The
# seconds of the first run go to <phase>, those of the second to "reruns", in the phase table of
# scripts/test.sh (QUARVEN_PHASES, when it is set).
FLAKY=()
RERUN_SECONDS=0
stamp() { if [[ -n ${QUARVEN_PHASES:-} ]]; then printf '%s\t%s\n' "$1" "$2" >>"$QUARVEN_PHASES"; fi; }
run() {
  local phase=$1 start=$SECONDS
  shift
  if ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 "$@"; then
    stamp "$phase" $((SECONDS - start))
    return 0
  fi
  stamp "$phase" $((SECONDS - start))
  start=$SECONDS
  rerun "$@"
  local status=$?
  RERUN_SECONDS=$((RERUN_SECONDS + SECONDS - start))
  return $status
}
rerun() {
  # By name: ctest's own --rerun-failed goes by test number, and the numbers of discovered tests are not
  # stable between two runs, so it once re-ran a different test and reported the failure as passed.
  local failed="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
  if [[ ! -s $failed ]]; then return 1; fi
  local first names
  # A failed batch of light tests stands for its failed cases, or all of them when it stopped before
  # writing its results: each runs alone, by its own name.
  first=$(cut -d: -f2- "$failed" | python3 "$TEST_RESULTS" cases "$BUILD_DIR") || return 1
  names=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$first" | paste -sd'|')
  echo "ctest.sh: running the failed tests once more: $(paste -sd' ' <<<"$first")" >&2
  local status=0 again=""
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 --no-tests=error -R "^($names)\$" || status=1
  # The log now holds what the second run failed; the other tests were rescued by it.
  if [[ $status -ne 0 && -s $failed ]]; then again=$(cut -d: -f2- "$failed"); fi
  local name
  while IFS= read -r name; do
    if [[ -n $name ]] && ! grep -qxF -- "$name" <<<"$again"; then FLAKY+=("$name"); fi
  done <<<"$first"
  return $status
}
TEST_RESULTS="$(cd "$(dirname "$0")" && pwd)/test-results.py"
# Every test's output, for the list of skipped tests below; the batches of light tests write Google
# Test's own results to Testing/batches (quarven_test_batches in tests/CMakeLists.txt).
RESULTS="$(cd "$BUILD_DIR" && pwd)/Testing/results"
rm -rf "$RESULTS" "$BUILD_DIR/Testing/batches"
mkdir -p "$RESULTS" "$BUILD_DIR/Testing/batches"
status=0
# The light tests first, then the ones on displays of their own (each starts the program, an X server
# and the input tools, and a wait of theirs should not share the processor with thousands of others).
# One more test than processors among the light ones: now and then both of JOBS tests wait (a socket, a
# thread, a time-out) and the processors idled; on two, a tenth of that phase went so.
# The light tests run in batches, a suite per process; their cases ("case") run one by one only again.
run "parallel tests" -j "$((JOBS + 1))" -LE '^(own-display|serial|case)$' --output-junit "$RESULTS/shared.xml" || status=1
beside=""
if [[ -n $BESIDE_SERIAL ]]; then
  nice -n 19 bash -c "$BESIDE_SERIAL" &
  beside=$!
fi
run "own-display tests" -j "$JOBS" -L '^own-display$' -LE '^serial$' --output-junit "$RESULTS/own-display.xml" || status=1
run "serial tests" -j 1 -L '^serial$' --output-junit "$RESULTS/serial.xml" || status=1
if [[ -n $beside ]]; then wait "$beside" || status=1; fi
stamp reruns "$RERUN_SECONDS"
# Not hidden under the second run's "100% tests passed": a test that needs a second chance is a fault
# of its own (a race, a clock, a shared resource) and wants a look.
if ((${#FLAKY[@]})); then
  echo "ctest.sh: ${#FLAKY[@]} flaky test(s): failed, then passed when run again alone:"
  printf 'ctest.sh:   %s\n' "${FLAKY[@]}"
fi

# Every skipped test with its reason. A skip is allowed only for a limit of the machine named here (an
# extended regular expression matched at the start of the reason); anything else, a missing package, a
# port taken or a screen too small, is a test that silently does not run, and fails the run.
MACHINE_LIMITS='^(no IPv6|no pseudo-terminals|cannot open descriptors above|folder permissions do not stop root)'
if compgen -G "$RESULTS/*.xml" >/dev/null; then
  python3 "$TEST_RESULTS" skips "$MACHINE_LIMITS" "$BUILD_DIR" "$RESULTS"/*.xml || status=1
else
  echo "ctest.sh: no test results at $RESULTS" >&2
  status=1
fi
exit $status
