#!/bin/sh
# Builds the benchmarks (Release, benchmarks on, tests off) and runs them, each figure beside its
# baseline in the same run. BUILD_DIR picks the build folder (default: build-bench beside the
# source tree); any arguments go to every benchmark, for example --benchmark_filter=Average.
set -eu
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/../build-bench}
JOBS=${JOBS:-2}

cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_BENCH=ON \
  -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target bench_calc bench_parameters export_bench import_bench bench_charts cli_bench strativa-gendb
for bench in bench_calc bench_parameters export_bench import_bench bench_charts cli_bench; do
  echo "== $bench"
  "$BUILD_DIR/bin/$bench" "$@"
done
