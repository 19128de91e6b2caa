#!/usr/bin/env bash
# Set-up, configure, build and start the editor on the example project.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" "$build" Debug
exec "$build/src/app/lexonedit" "$@"
