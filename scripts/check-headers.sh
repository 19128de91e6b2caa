#!/usr/bin/env bash
# Compiles every header under src/ alone with clang (syntax only), so that each header
# includes what it uses: the build's precompiled header hides a missing include from GCC,
# and clang's standard library includes less than GCC's does by itself.
# Usage: scripts/check-headers.sh [BUILD_DIR]   (default: build; it needs its
#   compile_commands.json and, for headers of forms, a finished build)
# Prints each failing header with clang's messages and exits 1 when one fails; exits 0
# with a note when clang++ is not installed (Debian package clang).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
compiler="${CLANG_CXX:-clang++}"
if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-headers: $compiler not found (Debian package clang); headers not checked"
    exit 0
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-headers: $build/compile_commands.json missing; configure the build first" >&2
    exit 2
fi

python3 - "$root" "$build" "$compiler" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

root, build, compiler = sys.argv[1:4]
src = os.path.join(root, 'src')
commands = json.load(open(os.path.join(build, 'compile_commands.json')))

# The flags of each folder's library: its include paths, definitions and standard. The
# precompiled header is left out on purpose.
def flags_of(command):
    words = shlex.split(command)
    kept, i = [], 1
    while i < len(words):
        w = words[i]
        if w in ('-I', '-isystem', '-D'):
            kept += [w, words[i + 1]]
            i += 2
            continue
        if w.startswith(('-I', '-D', '-std=')):
            kept.append(w)
        elif w in ('-include', '-o', '-c'):
            i += 1
        i += 1
    return kept

by_folder = {}
for entry in commands:
    folder = os.path.dirname(os.path.realpath(entry['file']))
    if folder.startswith(src) and folder not in by_folder:
        by_folder[folder] = flags_of(entry['command'])

def folder_flags(folder):
    # A folder without sources of its own takes its parent's library.
    while folder.startswith(src):
        if folder in by_folder:
            return by_folder[folder]
        folder = os.path.dirname(folder)
    return None

headers = []
for d, _, files in os.walk(src):
    for f in sorted(files):
        if f.endswith('.h'):
            headers.append(os.path.join(d, f))
headers.sort()

def check(header):
    flags = folder_flags(os.path.dirname(header))
    if flags is None:
        return header, 'no compile command for its folder'
    run = subprocess.run([compiler, '-x', 'c++', '-fsyntax-only', '-Wno-pragma-once-outside-header', *flags, header],
                         capture_output=True, text=True)
    return header, run.stderr if run.returncode != 0 else None

failed = 0
with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
    for header, problem in pool.map(check, headers):
        if problem is not None:
            failed += 1
            print(f'{os.path.relpath(header, root)}:\n{problem}')
if failed:
    print(f'check-headers: {failed} of {len(headers)} headers do not compile alone with {compiler}')
    sys.exit(1)
print(f'check-headers: {len(headers)} headers compile alone with {compiler}')
PY
