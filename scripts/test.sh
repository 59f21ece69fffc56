#!/usr/bin/env bash
# Installs the test tools, builds the program, the online-mode server, every
# test and the benchmarks, and runs every test. With --sanitize: in
# build-asan/ with address and undefined-behaviour sanitizers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = "--sanitize" ]; then
  export KVR_BUILD_DIR=build-asan
  export KVR_CMAKE_ARGS="-DKVR_SANITIZE=ON -DKVR_BUILD_BENCH=OFF"
fi
"$root/scripts/bootstrap.sh" --tests
cd "$root/${KVR_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "${KVR_JOBS:-$(nproc)}" --timeout 600
