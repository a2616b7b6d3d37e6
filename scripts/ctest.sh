#!/usr/bin/env bash
# Runs every test of a build folder: ctest.sh <build folder> <parallel jobs>.
set -uo pipefail
BUILD_DIR=$1
JOBS=$2
if ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300; then exit 0; fi
# The leak checker's tracer itself now and then crashes at the exit of a drawing test that
# passed ("Tracer caught signal 11"). Failed tests run once more, one at a time: a real
# failure fails again; the first failures stay in the log above for a look.
echo "ctest.sh: running the failed tests once more" >&2
ctest --test-dir "$BUILD_DIR" --output-on-failure --rerun-failed --timeout 300
