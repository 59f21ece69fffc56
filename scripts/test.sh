#!/usr/bin/env bash
# Installs the test tools, builds the program, the online-mode server, every
# test and the benchmarks, builds the library, the program and the server
# once more with clang (build-clang/, warnings are errors), and runs every
# test. With --sanitize: in build-asan/ with address and undefined-behaviour
# sanitizers, without the clang build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = "--sanitize" ]; then
  export KVR_BUILD_DIR=build-asan
  export KVR_CMAKE_ARGS="-DKVR_SANITIZE=ON -DKVR_BUILD_BENCH=OFF"
  export KVR_CLANG=0
fi
"$root/scripts/bootstrap.sh" --tests
cd "$root/${KVR_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "${KVR_JOBS:-$(nproc)}" --timeout 600
