#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks), installs it and starts
# the club edition on its default data folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/bootstrap.sh"
"$root/scripts/install.sh"
exec "$root/${KVR_BUILD_DIR:-build}/bin/KVRKasimo" "$@"
