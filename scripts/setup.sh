#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root or with sudo), configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}

packages=(cmake g++ make pkg-config ccache qt6-base-dev libqt6sql6-sqlite libgl1-mesa-dev
          libsqlite3-dev libxlsxwriter-dev zlib1g-dev libbenchmark-dev xvfb xauth unzip
          qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libqt6sql6-psql libpq-dev postgresql postgresql-common
          locales clang-format sqlite3 python3-pandas desktop-file-utils appstream shared-mime-info man-db
          dpkg-dev file lintian librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check numbers under a decimal-comma locale, so it must exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
