#!/bin/sh
# Builds the benchmarks (Release, benchmarks on, tests off) and runs them.
# BUILD_DIR picks the build folder (default: build-bench beside the source tree); any arguments
# go to the benchmark, for example --benchmark_filter=Average.
set -eu
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/../build-bench}
JOBS=${JOBS:-2}

cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_BENCH=ON \
  -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target bench_calc strativa-gendb
"$BUILD_DIR/bin/bench_calc" "$@"
