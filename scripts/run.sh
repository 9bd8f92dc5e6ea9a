#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then starts Strativa on its default database.
# With no display it runs the program on a virtual X server (Xvfb) and says so.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
"$here/scripts/setup.sh" "$build"
exe="$build/bin/strativa"
if [ ! -x "$exe" ]; then
  echo "The program is not built yet: $exe is missing." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Strativa on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$exe"
fi
exec "$exe"
