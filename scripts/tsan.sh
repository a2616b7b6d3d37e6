#!/usr/bin/env bash
# Builds the test programs where a thread of ours meets the main thread with ThreadSanitizer, and runs
# those tests under it: the locks, starts and stops of the threads are checked there. Only those
# programs, each from the test files of its rows, and the libraries they link are built; the
# single-threaded tests gain nothing under it and stay out. Usage: scripts/tsan.sh [build dir] [jobs]
# (TSAN_UNITY=0: file by file, below).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build-tsan}
JOBS=${2:-$(nproc)}

# <test program>:<Google Test filter of the tests that run a thread of ours>. A new worker thread adds
# the tests that start and stop it here.
SUITES=(
  # The fusion service's thread, the box clients' receiving threads and the radio client (the fusion
  # thread's iterations stepped one by one on the test's thread, FusionThread*, run no thread).
  "fusion_tests:InternalSensorFusion*:BoxClientsLoopback*:RadioClient*"
  # The course mesh's worker.
  "navigation_tests:CourseMesh*:PlanMesh*"
  # The link threads: the Dozoze connection, the UDP receivers and forwarders.
  "sensors_links_tests:DozOzeConnection*:DozOzeThread*:DozOzeSensor*:UDPSensorTest*:UDPForwardingTest*"
  # The serial line's reading thread.
  "sensors_devices_tests:*ConcurrentComSocket*"
  # The JSON-RPC client's worker against the local account server.
  "online_rpc_tests:RPCClient*:RequestBasedJSONRPC2Client*:JSONRPC2Client.*:Streams/JSONRPC2ClientPeer.*"
  # The threads and the thread pool themselves.
  "util_tests:CreateThread*:ThreadPool*:*ParallelFunction*:SimpleTCPClient*"
  # The web weather source's download thread.
  "weather_tests:FISWebSource*"
  # The terrain thread.
  "terrain_tests:TerrainThread*"
  # The package download thread against the local package mirror.
  "online_packages_tests:PackageDownloader*:UpdateManager*"
  # Height profiles queued, sampled and withdrawn while the terrain thread works on them.
  "terrain_tests:HeightProfile*"
  # The level update's cases, the longest row by far, in three rows of about the same length that run
  # side by side; the third takes every case the first two do not name.
  "terrain_tests:TerrainLevelUpdate.CancelAtEachPhase*:TerrainLevelUpdate.BudgetFollows*:TerrainLevelUpdate.OneLeaf*"
  "terrain_tests:TerrainLevelUpdate.ManyThreads*:TerrainLevelUpdate.DirtyFlag*"
  "terrain_tests:TerrainLevelUpdate*:-TerrainLevelUpdate.CancelAtEachPhase*:TerrainLevelUpdate.BudgetFollows*:TerrainLevelUpdate.OneLeaf*:TerrainLevelUpdate.ManyThreads*:TerrainLevelUpdate.DirtyFlag*"
  # The terrain manager's thread, started by the manager itself, and the tile cache it shares.
  "terrain_tests:TerrainManager*"
  # The URL retriever's download worker (the package manager's and the weather's downloads).
  "online_rpc_tests:URLRetriever*"
  # The image loader's worker (map tiles and pictures loaded off the main thread).
  "gui_draw_tests:ConcurrentImageLoaderTest*"
  # The map tiles' index scan on its own thread.
  "map2d_tests:OSMTileUpdater*:OSMTileUpdateUITest*"
)
[[ -z ${TSAN_SUITES:-} ]] || read -r -a SUITES <<<"$TSAN_SUITES"

GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
# clang, as the sanitizer build: it compiles the test programs in about half gcc's time (and with the
# precompiled headers that pay with it). A folder configured with another compiler is configured afresh.
COMPILER=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD_DIR/CMakeCache.txt"; then
  COMPILER+=(--fresh)
fi
# The rows go to the build too: each of their programs is built from only the test files that define a
# suite of its rows (tests/CMakeLists.txt).
rows=$(IFS=';'; echo "${SUITES[*]}")
# A unity build, as the sanitizer build (cmake/UnityBuild.cmake): the libraries' files, most of this
# build, are compiled in groups that parse the shared headers once. TSAN_UNITY=0 compiles file by file,
# for a developer who changes one file and rebuilds (the same folder switches either way).
UNITY=ON
[[ ${TSAN_UNITY:-1} != 0 ]] || UNITY=OFF
cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" "${COMPILER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEN_SANITIZE=OFF \
  -DQUARVEN_TSAN=ON -DQUARVEN_BENCH=OFF "-DQUARVEN_UNITY=$UNITY" "-DQUARVEN_TSAN_SUITES=$rows" >/dev/null
programs=()
for suite in "${SUITES[@]}"; do programs+=("${suite%%:*}"); done
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${programs[@]}"

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# The rows run side by side, one per processor: each row's output goes to a log of its own, printed when
# the row fails, so that the reports of two rows never interleave. Each starts through the tests'
# launcher, which gives it a loopback network of its own, so that two rows never meet on a port.
# Four rows per processor: a row spends most of its time waiting for its threads (all rows at once on
# two processors kept them less than half busy).
# Each row also gets a private X server: the test command calls this before its tests' display is up,
# and a drawing test among the rows (the course mesh's pixels) skipped there without one.
export QUARVEN_OWN_DISPLAY=${QUARVEN_OWN_DISPLAY:-1}
PARALLEL=${TSAN_PARALLEL:-$((4 * JOBS))}
LOGS="$BUILD_DIR/tsan-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
# run_row <index> <row>: runs one row; its output goes to $LOGS/<index>.log, its verdict to
# $LOGS/<index>.verdict.
run_row() {
  local index=$1 suite=$2 program filter binary began=$SECONDS
  program=${suite%%:*}
  filter=${suite#*:}
  binary=$(find "$BUILD_DIR/tests" -type f -name "$program" -perm -u+x | head -1)
  if [[ -z $binary ]]; then
    echo "tsan.sh: $program was not built" >"$LOGS/$index.log"
    echo FAILED >"$LOGS/$index.verdict"
    return
  fi
  echo "tsan.sh: $program --gtest_filter=$filter" >"$LOGS/$index.log"
  local verdict=FAILED
  # A row whose filter names no test of its program (a suite renamed, or its file left out of the
  # build) would pass without running anything.
  if ! "$binary" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null | grep -q '^  '; then
    echo "tsan.sh: $program has no test that matches $filter" >>"$LOGS/$index.log"
    echo "$verdict 0" >"$LOGS/$index.verdict"
    return
  fi
  if tests/support/own-display.sh "$binary" --gtest_filter="$filter" --gtest_brief=1 >>"$LOGS/$index.log" 2>&1; then
    verdict=ok
  fi
  echo "$verdict $((SECONDS - began))" >"$LOGS/$index.verdict"
}
for index in "${!SUITES[@]}"; do
  while (($(jobs -rp | wc -l) >= PARALLEL)); do wait -n || true; done
  run_row "$index" "${SUITES[$index]}" &
done
wait
status=0
for index in "${!SUITES[@]}"; do
  read -r verdict seconds <"$LOGS/$index.verdict" 2>/dev/null || verdict=""
  if [[ $verdict = ok ]]; then
    echo "tsan.sh: ok ($seconds s): ${SUITES[$index]}"
  else
    echo "tsan.sh: FAILED: ${SUITES[$index]}"
    cat "$LOGS/$index.log"
    status=1
  fi
done
exit $status
