#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only the missing ones),
# then configures and builds into build/ (or $KVR_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-translations-l10n libsqlite3-dev libssl-dev libssh-dev libgtest-dev libbenchmark-dev
  fonts-lato poppler-utils xvfb xauth imagemagick openssl rclone openssh-client
  postgresql libpq-dev qt6-httpserver-dev qt6-websockets-dev libxml2-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installiere fehlende Pakete: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# ccache hits across checkouts in other folders.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

build="${KVR_BUILD_DIR:-build}"
cd "$root"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${KVR_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "${KVR_JOBS:-$(nproc)}"
