#!/usr/bin/env bash
# Regenerates the third-party bundles under data/fileio/vendor/ from the pinned
# packages of package-lock.json. Run after changing a version; commit the result.
# The script engine of Qt 6.4 understands about ES2016, so the bundles are lowered
# to it; esbuild does not lower regular-expression syntax, hence the check below.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../../data/fileio/vendor"
cd "$here"
npm ci --no-audit --no-fund
mkdir -p "$out"
for name in js-yaml php-parser; do
    node_modules/.bin/esbuild "src/$name.js" --bundle --format=esm --target=es2016 \
        --legal-comments=inline --charset=utf8 --log-level=warning --outfile="$out/$name.mjs"
done
# Lookbehind, named groups and the s flag make the engine reject the whole module.
if grep -nE '\(\?<[=!]|\(\?<[A-Za-z]' "$out"/*.mjs; then
    echo "a bundle uses regular-expression syntax the script engine lacks" >&2
    exit 1
fi
