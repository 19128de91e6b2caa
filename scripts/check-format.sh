#!/usr/bin/env bash
# Checks that C++ sources follow the repository's .clang-format.
# Usage: scripts/check-format.sh [BASE]
#   without BASE: every C++ source under src/, tests/ and bench/;
#   with BASE (a commit, e.g. origin/main or HEAD~3): only the sources changed since BASE,
#   committed or not.
# Prints each difference and exits 1 when a source differs, 2 when clang-format is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "check-format: $formatter not found (Debian package clang-format, see scripts/setup.sh)" >&2
    exit 2
fi

dirs=(src tests bench)
if [ $# -gt 0 ]; then
    # Deleted files have nothing left to check.
    mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- "${dirs[@]}")
else
    mapfile -t files < <(git ls-files -- "${dirs[@]}")
fi

# Test fixtures are inputs in other people's layout, not our sources.
sources=()
for f in "${files[@]}"; do
    case "$f" in
        tests/data/*) continue ;;
        *.cpp | *.h) [ -f "$f" ] && sources+=("$f") ;;
    esac
done

if [ ${#sources[@]} -eq 0 ]; then
    echo "check-format: no C++ sources to check"
    exit 0
fi

if printf '%s\0' "${sources[@]}" | xargs -0 -n 100 "$formatter" --dry-run -Werror --style=file; then
    echo "check-format: ${#sources[@]} sources follow .clang-format"
else
    echo "check-format: sources differ from .clang-format; run: clang-format -i FILE..." >&2
    exit 1
fi
