#!/usr/bin/env bash
# Set-up, configure, build and run the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" "$build" Debug
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
