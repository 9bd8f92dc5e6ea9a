#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then starts Strativa on the database used last (a first
# start makes one with the default data).
# Usage: scripts/run.sh [--no-build] [BUILD_DIR]
#   --no-build  start the program already built in BUILD_DIR without running the set-up
# With no display it runs the program on a virtual X server (Xvfb) and says so.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_first=1
if [ "${1:-}" = "--no-build" ]; then
  build_first=0
  shift
fi
build=${1:-"$here/build"}
if [ "$build_first" -eq 1 ]; then
  "$here/scripts/setup.sh" "$build"
fi
exe="$build/bin/strativa"
if [ ! -x "$exe" ]; then
  echo "The program is not built yet: $exe is missing." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "No display found, and xvfb-run is not installed (Debian package xvfb): cannot start Strativa." >&2
    exit 1
  fi
  echo "No display found: running Strativa on a virtual X server (xvfb-run); nothing will be seen on screen."
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$exe"
fi
exec "$exe"
