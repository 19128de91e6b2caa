#!/usr/bin/env bash
# Set-up, configure, build and start the editor on the example project (or the project given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" "$build" Debug
if [ "$#" -eq 0 ]; then
    set -- "$root/examples/demo/demo.lexon"
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "run.sh: no X display (DISPLAY is empty); the editor window needs one, e.g. xvfb-run -a scripts/run.sh" >&2
fi
exec "$build/bin/lexonedit" "$@"
