#!/usr/bin/env bash
# The install step: start-up folders next to the built executables and the
# data folders with the template databases in the home folder (an existing
# club database is never touched).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KVR_BUILD_DIR:-build}"
"$root/$build/bin/kvr_install" --prefix "$root/$build" --home "${KVR_HOME:-$HOME}"
