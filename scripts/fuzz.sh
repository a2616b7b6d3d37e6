#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-5}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
CC=clang CXX=clang++ cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARVEN_FUZZ=ON -DQUARVEN_TESTS=OFF -DQUARVEN_BENCH=OFF >/dev/null
# Only the fuzz targets and the libraries they link.
targets=()
for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
status=0
for target in "$BUILD_DIR"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$BUILD_DIR/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  # A crash input is kept in the build folder, never in the work tree.
  if "$target" -close_fd_mask=1 -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/" \
       "$corpus" "${seeds[@]}" \
       >"$BUILD_DIR/$name.log" 2>&1; then
    echo "fuzz $name: ok ($SECONDS_EACH s)"
  else
    echo "fuzz $name: FAILED, see $BUILD_DIR/$name.log"; tail -40 "$BUILD_DIR/$name.log"; status=1
  fi
done
exit $status
