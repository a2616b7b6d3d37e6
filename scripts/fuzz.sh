#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-5}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
GENERATOR=()
command -v ninja >/dev/null && [ ! -f "$BUILD_DIR/Makefile" ] && GENERATOR=(-G Ninja)
# A folder already configured for the fuzzers is taken as it is: scripts/test.sh hands over its own
# build, whose libraries serve the tests and the fuzz targets alike.
if ! grep -qs '^QUARVEN_FUZZ:BOOL=ON' "$BUILD_DIR/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake "${GENERATOR[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARVEN_FUZZ=ON -DQUARVEN_TESTS=OFF -DQUARVEN_BENCH=OFF >/dev/null
fi
# Only the fuzz targets and the libraries they link.
targets=()
for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
# fuzz_one <target>: runs one fuzz target for its seconds; the verdict goes to <build>/<name>.verdict.
fuzz_one() {
  local target=$1 name corpus seeds=()
  name=$(basename "$target")
  corpus="$BUILD_DIR/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  # A crash input is kept in the build folder, never in the work tree.
  if "$target" -close_fd_mask=1 -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/" \
       "$corpus" "${seeds[@]}" \
       >"$BUILD_DIR/$name.log" 2>&1; then
    echo ok >"$BUILD_DIR/$name.verdict"
  else
    echo FAILED >"$BUILD_DIR/$name.verdict"
  fi
}
# The targets run side by side, one per processor: each still gets its seconds of one processor.
PARALLEL=${JOBS:-$(nproc)}
names=()
for target in "$BUILD_DIR"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  names+=("$(basename "$target")")
  rm -f "$BUILD_DIR/${names[-1]}.verdict"
  while (($(jobs -rp | wc -l) >= PARALLEL)); do wait -n || true; done
  fuzz_one "$target" &
done
wait
status=0
for name in "${names[@]}"; do
  if [ "$(cat "$BUILD_DIR/$name.verdict" 2>/dev/null)" = ok ]; then
    echo "fuzz $name: ok ($SECONDS_EACH s)"
  else
    echo "fuzz $name: FAILED, see $BUILD_DIR/$name.log"; tail -40 "$BUILD_DIR/$name.log"; status=1
  fi
done
exit $status
