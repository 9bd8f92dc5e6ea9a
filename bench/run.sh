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
cmake --build "$BUILD_DIR" -j"$JOBS" --target bench_calc bench_parameters export_bench import_bench bench_charts \
  cli_bench bulk_bench bench_server strativa-gendb
for bench in bench_calc bench_parameters export_bench import_bench bench_charts cli_bench bulk_bench; do
  echo "== $bench"
  "$BUILD_DIR/bin/$bench" "$@"
done

# The same data on a PostgreSQL server: STRATIVA_BENCH_PG names one (a libpq URI of a role that
# may create databases); otherwise a throwaway local server is started and removed again.
echo "== bench_server"
if [ -n "${STRATIVA_BENCH_PG:-}" ]; then
  "$BUILD_DIR/bin/bench_server" "$@"
elif command -v pg_config >/dev/null 2>&1 || [ -x /usr/lib/postgresql/15/bin/initdb ]; then
  if server=$("$SOURCE_DIR/scripts/pg-test-server.sh" start); then
    eval "$server"
    trap '"$SOURCE_DIR/scripts/pg-test-server.sh" stop "$STRATIVA_PG_DIR"' EXIT
    STRATIVA_BENCH_PG=$STRATIVA_TEST_PG "$BUILD_DIR/bin/bench_server" "$@"
  else
    echo "bench_server skipped: the local PostgreSQL server did not start"
  fi
else
  echo "bench_server skipped: no PostgreSQL server (set STRATIVA_BENCH_PG, or install postgresql: scripts/setup.sh)"
fi
