#!/usr/bin/env bash
# Builds the fusion tests with ThreadSanitizer and runs the tests of the
# on-device fusion service and its thread under it: its locks, its start and
# its stop meet the main thread there (the stepped single-thread tests of the
# iteration gain nothing under it and stay out). Usage: scripts/tsan.sh [build dir] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build-tsan}
JOBS=${2:-$(nproc)}
GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEN_SANITIZE=OFF -DQUARVEN_TSAN=ON \
  -DQUARVEN_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target fusion_tests
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  "$BUILD_DIR/tests/fusion/fusion_tests" --gtest_filter="${TSAN_FILTER:-InternalSensorFusion*}"
