#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the whole test suite headless, with a throwaway
# PostgreSQL server for the tests that run on the server engine (stopped and removed on exit).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
"$here/scripts/setup.sh" "$build"
eval "$("$here/scripts/pg-test-server.sh" start)"
trap '"$here/scripts/pg-test-server.sh" stop "$STRATIVA_PG_DIR"' EXIT
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
