#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only the missing ones),
# then configures and builds into build/ (or $KVR_BUILD_DIR).
#   bootstrap.sh           the program: its executables, the install step and
#                          the help documents (the run command)
#   bootstrap.sh --server  the program and the online-mode server
#   bootstrap.sh --tests   also the online-mode server, the test tools, the
#                          tests and the benchmarks (the test command); then
#                          the library, the program and the server once more
#                          with clang into build-clang/, where a warning is an
#                          error (not with KVR_CLANG=0)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=paketsperre.sh
. "$root/scripts/paketsperre.sh"
mit_tests=0
mit_server=0
mit_clang=0
case "${1:-}" in
  --tests) mit_tests=1 mit_server=1 mit_clang="${KVR_CLANG:-1}" ;;
  --server) mit_server=1 ;;
esac

# What the program needs to build and run.
packages=(g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-translations-l10n libsqlite3-dev libssl-dev libssh-dev libfontconfig-dev fonts-lato)
# The online-mode server; the test tools and the benchmarks' anchors.
if ((mit_server)); then
  packages+=(postgresql libpq-dev)
fi
if ((mit_tests)); then
  packages+=(libgtest-dev libbenchmark-dev poppler-utils xvfb xauth imagemagick openssl rclone openssh-client
    libxml2-utils ledger)
fi
# The second compiler: the sources build with both of Debian's.
if ((mit_clang)); then
  packages+=(clang)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installiere fehlende Pakete: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_get_wartend update
  apt_get_wartend install -y --no-install-recommends "${missing[@]}"
fi

# ccache hits across checkouts in other folders.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

build="${KVR_BUILD_DIR:-build}"
cd "$root"
if ((mit_tests)); then
  # A folder the run command configured for the program alone gets the rest.
  if [ ! -f "$build/build.ninja" ] || ! grep -qs "^KVR_BUILD_TESTS:BOOL=ON" "$build/CMakeCache.txt" \
    || [ -n "${KVR_CMAKE_ARGS:-}" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVR_BUILD_SERVER=ON -DKVR_BUILD_TESTS=ON \
      -DKVR_BUILD_BENCH=ON ${KVR_CMAKE_ARGS:-}
  fi
  cmake --build "$build" --parallel "${KVR_JOBS:-$(nproc)}"
elif grep -qs "^KVR_BUILD_TESTS:BOOL=ON" "$build/CMakeCache.txt"; then
  # A folder the test command configured is kept whole.
  cmake --build "$build" --parallel "${KVR_JOBS:-$(nproc)}"
else
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVR_BUILD_TESTS=OFF -DKVR_BUILD_BENCH=OFF \
      -DKVR_BUILD_SERVER=OFF ${KVR_CMAKE_ARGS:-}
  fi
  ziele=(KVRKasimo kvr_install kvr_hilfe_dokumente)
  if ((mit_server)); then
    cmake -S . -B "$build" -DKVR_BUILD_SERVER=ON
    ziele+=(kvr_server)
  fi
  cmake --build "$build" --parallel "${KVR_JOBS:-$(nproc)}" --target "${ziele[@]}"
fi

if ((mit_clang)); then
  # Only what must build with both compilers; no tests run from this folder.
  cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DKVR_BUILD_TESTS=OFF -DKVR_BUILD_BENCH=OFF -DKVR_BUILD_SERVER=ON -DKVR_WERROR=ON
  cmake --build build-clang --parallel "${KVR_JOBS:-$(nproc)}" --target kvr_core KVRKasimo kvr_server
fi
